#include "Audio/ShureWirelessManager.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

#include "Foundation/Text.h"
#include "Net/StreamLink.h"
#include "Platform/Defaults.h"
#include "Platform/VendorTable.h"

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
    ShureSearch::run(this, {m_options.port, m_options.clock, m_options.vendor},
                     [](const std::string& model) { return ShureWireless::isWirelessReceiver(ShureWireless::familyOf(model)); },
                     [this](std::vector<Found> found) { finishSearch(std::move(found)); });
}

void ShureWirelessManager::finishSearch(std::vector<Found> found) {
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
