#include "Audio/ShureSearch.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <thread>

#include "Audio/ShureWirelessManager.h"
#include "Foundation/IPv4.h"
#include "Foundation/Text.h"
#include "Platform/Shell.h"
#include "Platform/VendorTable.h"
#include "Scanner/SubnetScan.h"

namespace ShureSearch {

namespace {

void askModels(QObject* context, const Options& options, const std::vector<std::string>& candidates,
               std::function<bool(const std::string&)> accept, std::function<void(std::vector<Found>)> done) {
    if (candidates.empty()) {
        done({});
        return;
    }
    // Every candidate is asked at once; answers are kept in the order they arrive.
    struct Collect {
        std::size_t pending = 0;
        std::vector<Found> found;
        std::function<bool(const std::string&)> accept;
        std::function<void(std::vector<Found>)> done;
    };
    auto collect = std::make_shared<Collect>();
    collect->pending = candidates.size();
    collect->accept = std::move(accept);
    collect->done = std::move(done);
    QPointer<QObject> alive(context);
    const ShureWirelessManager::QueryOptions query{options.port, options.clock};
    for (const std::string& ip : candidates) {
        const QString host = QString::fromStdString(ip);
        ShureWirelessManager::model(host, [alive, collect, host](std::optional<QString> model) {
                  if (model && collect->accept(model->toStdString())) collect->found.push_back({host, *model});
                  if (--collect->pending == 0 && alive) {
                      sortByAddress(collect->found);
                      collect->done(std::move(collect->found));
                  }
              },
              query);
    }
}

}  // namespace

void sortByAddress(std::vector<Found>& found) {
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return IPv4::parse(a.ip.toStdString()).value_or(0) < IPv4::parse(b.ip.toStdString()).value_or(0);
    });
}

void run(QObject* context, Options options, std::function<bool(const std::string& model)> accept,
         std::function<void(std::vector<Found>)> done) {
    if (!options.vendor) options.vendor = [](std::string_view mac) { return VendorTable::vendor(mac); };
    QPointer<QObject> alive(context);
    // The ARP tool blocks; it runs off the main thread, and the candidates come back to the context.
    std::thread([alive, options = std::move(options), accept = std::move(accept), done = std::move(done)]() mutable {
        std::vector<std::string> candidates;
        for (const auto& [ip, mac] : SubnetScan::parseARP(Shell::run(arpTool, {"-an"}))) {
            const auto maker = options.vendor(mac);
            if (maker && Text::containsIgnoringCase(*maker, "shure")) candidates.push_back(ip);
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;  // the program is ending
        QMetaObject::invokeMethod(
            app,
            [alive, options = std::move(options), candidates = std::move(candidates), accept = std::move(accept),
             done = std::move(done)] {
                if (alive) askModels(alive, options, candidates, accept, done);
            },
            Qt::QueuedConnection);
    }).detach();
}

}  // namespace ShureSearch
