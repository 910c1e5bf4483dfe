#include "Audio/ShureWirelessManager.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <thread>

#include "Foundation/IPv4.h"
#include "Foundation/Text.h"
#include "Net/StreamLink.h"
#include "Platform/Defaults.h"
#include "Platform/Shell.h"
#include "Platform/VendorTable.h"
#include "Scanner/SubnetScan.h"

ShureWirelessManager::ShureWirelessManager(QObject* parent) : ShureWirelessManager(Options{}, parent) {}

ShureWirelessManager::ShureWirelessManager(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {
    if (!m_options.clock) m_options.clock = ShureClock::system();
    if (!m_options.vendor) m_options.vendor = [](std::string_view mac) { return VendorTable::vendor(mac); };
    if (!m_options.quitWait) {
        m_options.quitWait = [] {
            QEventLoop loop;
            QTimer::singleShot(quitWaitTime, &loop, &QEventLoop::quit);
            loop.exec();
        };
    }
    // The saved texts are used as they are: no trimming, duplicates kept.
    for (const QString& host : Defaults::stringList(key).value_or(QStringList())) m_clients.append(makeClient(host));
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ShureWirelessManager::handleQuit);
}

ShureReceiverClient* ShureWirelessManager::makeClient(const QString& host) {
    ShureReceiverClient::Options options;
    options.port = m_options.port;
    options.connectTimeout = m_options.connectTimeout;
    options.clock = m_options.clock;
    return new ShureReceiverClient(host, std::move(options), this);
}

ShureReceiverClient* ShureWirelessManager::add(const QString& host) {
    const QString trimmed = QString::fromStdString(Text::trimmed(host.toStdString()));
    for (ShureReceiverClient* client : m_clients)
        if (client->host() == trimmed) return client;
    ShureReceiverClient* client = makeClient(trimmed);
    m_clients.append(client);
    save();
    emit clientsChanged();
    return client;
}

void ShureWirelessManager::move(ShureReceiverClient* client, const QString& host) {
    const qsizetype at = m_clients.indexOf(client);
    if (at < 0) return;
    client->stop();
    const bool taken = std::any_of(m_clients.begin(), m_clients.end(),
                                   [&](ShureReceiverClient* other) { return other != client && other->host() == host; });
    if (taken)
        m_clients.removeAt(at);
    else
        m_clients[at] = makeClient(host);
    client->deleteLater();
    save();
    emit clientsChanged();
}

void ShureWirelessManager::remove(ShureReceiverClient* client) {
    if (!client) return;
    client->stop();
    const bool listed = m_clients.removeAll(client) > 0;
    save();
    if (listed) {
        client->deleteLater();
        emit clientsChanged();
    }
}

void ShureWirelessManager::save() const {
    QStringList hosts;
    for (const ShureReceiverClient* client : m_clients) hosts.append(client->host());
    Defaults::set(key, hosts);
}

void ShureWirelessManager::search() {
    m_searching = true;
    emit searchingChanged();
    QPointer<ShureWirelessManager> self(this);
    auto vendor = m_options.vendor;
    // The ARP tool blocks; it runs off the main thread, and the candidates come back to it.
    std::thread([self, vendor] {
        std::vector<std::string> candidates;
        for (const auto& [ip, mac] : SubnetScan::parseARP(Shell::run(arpTool, {"-an"}))) {
            const auto maker = vendor(mac);
            if (maker && Text::containsIgnoringCase(*maker, "shure")) candidates.push_back(ip);
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;  // the program is ending
        QMetaObject::invokeMethod(
            app, [self, candidates = std::move(candidates)] {
                if (self) self->searchCandidates(candidates);
            },
            Qt::QueuedConnection);
    }).detach();
}

void ShureWirelessManager::searchCandidates(const std::vector<std::string>& candidates) {
    if (candidates.empty()) {
        finishSearch({});
        return;
    }
    // Every candidate is asked at once; answers are kept in the order they arrive.
    struct Collect {
        std::size_t pending = 0;
        std::vector<Found> found;
    };
    auto collect = std::make_shared<Collect>();
    collect->pending = candidates.size();
    QPointer<ShureWirelessManager> self(this);
    QueryOptions options{m_options.port, m_options.clock};
    for (const std::string& ip : candidates) {
        const QString host = QString::fromStdString(ip);
        model(host, [self, collect, host](std::optional<QString> model) {
                  if (model && ShureWireless::isWirelessReceiver(ShureWireless::familyOf(model->toStdString())))
                      collect->found.push_back({host, *model});
                  if (--collect->pending == 0 && self) self->finishSearch(std::move(collect->found));
              },
              options);
    }
}

void ShureWirelessManager::finishSearch(std::vector<Found> found) {
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return IPv4::parse(a.ip.toStdString()).value_or(0) < IPv4::parse(b.ip.toStdString()).value_or(0);
    });
    m_found = std::move(found);
    m_searching = false;
    emit foundChanged();
    emit searchingChanged();
}

void ShureWirelessManager::model(const QString& host, std::function<void(std::optional<QString>)> done) {
    model(host, std::move(done), QueryOptions{});
}

void ShureWirelessManager::model(const QString& host, std::function<void(std::optional<QString>)> done,
                                 QueryOptions options) {
    const std::shared_ptr<ShureClock> clock = options.clock ? options.clock : ShureClock::system();
    // One object per query: its connection and its time-out go with it.
    auto* query = new QObject;
    auto* link = new StreamLink(query);
    auto finished = std::make_shared<bool>(false);
    auto finish = [query, link, finished, done = std::move(done)](std::optional<QString> result) {
        if (*finished) return;
        *finished = true;
        link->disconnect(query);
        link->close();
        query->deleteLater();
        done(std::move(result));
    };
    clock->schedule(modelTimeout, query, [finish] { finish(std::nullopt); });
    QObject::connect(link, &StreamLink::stateChanged, query, [link, finish](StreamLink::State state) {
        if (state == StreamLink::State::connected)
            link->send(QByteArray(ShureWireless::getModel.data(), qsizetype(ShureWireless::getModel.size())));
        else if (state == StreamLink::State::failed || state == StreamLink::State::closed)
            finish(std::nullopt);
    });
    // One read only: a reply whose first block holds no complete "MODEL" message gives nothing.
    QObject::connect(link, &StreamLink::received, query, [finish](const QByteArray& bytes) {
        const QByteArray first = bytes.left(modelReadLimit);
        ShureWireless::Splitter splitter;
        std::optional<QString> result;
        for (const std::string& body : splitter.feed(Text::validUtf8(std::string_view(first.constData(), std::size_t(first.size()))))) {
            const auto message = ShureWireless::parse(body);
            if (message && message->key == "MODEL") {
                result = QString::fromStdString(message->value);
                break;
            }
        }
        finish(std::move(result));
    });
    StreamLink::Options linkOptions;
    linkOptions.connectTimeout = modelTimeout;
    link->open(host, options.port, linkOptions);
}

void ShureWirelessManager::handleQuit() {
    for (ShureReceiverClient* client : m_clients)
        if (client->weChangedRate() && client->hasConnection()) client->giveBackMeterRates();
    m_options.quitWait();
}
