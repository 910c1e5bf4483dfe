#include "Switches/SwitchARP.h"

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent>

#include "Scanner/SubnetScan.h"
#include "Switches/MACAddress.h"

namespace SwitchARP {

void read(QObject* context, Reader reader, const std::string& host, std::function<void(const Table&)> done) {
    auto* watcher = new QFutureWatcher<Table>(context);
    QObject::connect(watcher, &QFutureWatcher<Table>::finished, context, [watcher, done] {
        watcher->deleteLater();
        done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([reader = std::move(reader), host] {
        Table table;
        for (const auto& [address, mac] : SubnetScan::parseARP(reader(host)))
            if (auto normalised = UniFi::normalizeMAC(mac)) table[address] = *normalised;
        return table;
    }));
}

Finding find(const Table& table, const std::string& host, const std::optional<std::string>& mac) {
    const auto here = table.find(host);
    if (!mac) {
        if (here == table.end()) return {};
        return {here->second, std::nullopt};
    }
    if (here != table.end() && here->second == *mac) return {};
    for (const auto& [address, learnt] : table)
        if (learnt == *mac) return {std::nullopt, address};
    return {};
}

}  // namespace SwitchARP
