#include "Audio/ShureWirelessManager.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "Net/StreamLink.h"
#include "Platform/VendorTable.h"

ShureWirelessManager::ShureWirelessManager(QObject* parent) : ShureWirelessManager(Options{}, parent) {}

ShureWirelessManager::ShureWirelessManager(Options options, QObject* parent)
    : ShureManager(options, parent), m_quitWait(std::move(options.quitWait)),
      m_list(List::texts(key), &ShureReceiverClient::host, {m_options.port, m_options.connectTimeout, m_options.clock}, this) {
    if (!m_options.vendor) m_options.vendor = [](std::string_view mac) { return VendorTable::vendor(mac); };
    if (!m_quitWait) {
        m_quitWait = [] {
            QEventLoop loop;
            QTimer::singleShot(quitWaitTime, &loop, &QEventLoop::quit);
            loop.exec();
        };
    }
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ShureWirelessManager::handleQuit);
}

ShureReceiverClient* ShureWirelessManager::add(const QString& host) { return addTo(m_list, host); }

void ShureWirelessManager::move(ShureReceiverClient* client, const QString& host) {
    if (!m_list.clients().contains(client)) return;
    // Another saved receiver has that address already: the list keeps that one.
    if (m_list.find([&](const ShureReceiverClient& other) { return &other != client && other.host() == host; }))
        m_list.remove(client);
    else
        m_list.replace(client, host);
    emit clientsChanged();
}

void ShureWirelessManager::remove(ShureReceiverClient* client) {
    if (m_list.remove(client)) emit clientsChanged();
}

void ShureWirelessManager::search() {
    ShureManager::search(
        [](const std::string& model) { return ShureWireless::isWirelessReceiver(ShureWireless::familyOf(model)); });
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
    for (ShureReceiverClient* client : m_list.clients())
        if (client->weChangedRate() && client->hasConnection()) client->giveBackMeterRates();
    m_quitWait();
}
