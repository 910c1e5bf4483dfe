#include "Audio/ShureReceiverClient.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

#include "Foundation/Text.h"
#include "Net/StreamLink.h"

ShureReceiverClient::ShureReceiverClient(const QString& host, QObject* parent)
    : ShureReceiverClient(host, Options{}, parent) {}

ShureReceiverClient::ShureReceiverClient(const QString& host, Options options, QObject* parent)
    : QObject(parent), m_host(host), m_options(std::move(options)) {
    m_clock = m_options.clock ? m_options.clock : ShureClock::system();
}

ShureReceiverClient::~ShureReceiverClient() {
    m_clock->cancel(m_retry);
    // The manager stops a client before it lets it go; a connection still here goes with the client.
}

void ShureReceiverClient::setStatus(Status status) {
    if (m_status == status) return;
    m_status = std::move(status);
    emit statusChanged();
}

void ShureReceiverClient::start() {
    if (m_wanted) return;
    m_wanted = true;
    if (!m_link && !m_retry) open();
}

void ShureReceiverClient::open() {
    setStatus(Status::connecting());
    m_splitter = {};
    m_linkReady = false;
    auto* link = new StreamLink(this);
    m_link = link;
    // Events of a connection that has since been replaced or dropped are ignored.
    connect(link, &StreamLink::stateChanged, this, [this, link](StreamLink::State state) {
        if (m_link != link) return;
        switch (state) {
        case StreamLink::State::connected:
            ready();
            break;
        case StreamLink::State::failed:
            dropped(m_linkReady ? closedText : link->errorText());
            break;
        case StreamLink::State::closed:
            dropped(closedText);
            break;
        default:
            break;
        }
    });
    connect(link, &StreamLink::received, this, [this, link](const QByteArray& bytes) {
        if (m_link != link) return;
        // Reads are taken in blocks of at most 64 KiB, as they come.
        for (qsizetype at = 0; at < bytes.size() && m_link == link; at += readLimit) handleBytes(bytes.mid(at, readLimit));
    });
    StreamLink::Options linkOptions;
    linkOptions.connectTimeout = m_options.connectTimeout;
    link->open(m_host, m_options.port, linkOptions);
}

void ShureReceiverClient::ready() {
    m_linkReady = true;
    setStatus(Status::connected());
    send(ShureWireless::getAll);
    m_clock->schedule(meterDelay, this, [this] {
        if (m_metering) applyMeterRate();
    });
}

void ShureReceiverClient::dropped(const QString& message) {
    if (StreamLink* link = std::exchange(m_link, nullptr)) {
        link->disconnect(this);
        link->close();
        link->deleteLater();
    }
    m_linkReady = false;
    setStatus(Status::failed(message));
    if (!m_wanted) return;
    m_retry = m_clock->schedule(retryDelay, this, [this] {
        m_retry = 0;
        if (m_wanted && !m_link) open();
    });
}

bool ShureReceiverClient::send(std::string_view command) {
    if (!m_link) return false;
    return m_link->send(QByteArray(command.data(), qsizetype(command.size())));
}

void ShureReceiverClient::handleBytes(const QByteArray& bytes) {
    const std::string text = Text::validUtf8(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    bool changed = false;
    for (const std::string& body : m_splitter.feed(text)) {
        const auto message = ShureWireless::parse(body);
        if (!message) continue;
        // The receiver's own rate, as it was before this client set one: the first report per channel wins.
        if (message->key == "METER_RATE" && message->channel && !m_weChangedRate &&
            !m_originalRates.contains(*message->channel)) {
            if (const auto rate = ShureWireless::readInteger(message->value)) m_originalRates[*message->channel] = *rate;
        }
        m_receiver.apply(*message);
        changed = true;
        if (message->key == "MODEL" && ShureWireless::hasNetSettings(m_receiver.family)) {
            for (const auto interface : ShureWireless::netInterfaces(m_receiver.model)) send(ShureWireless::getNet(interface));
        }
    }
    if (changed) emit receiverChanged();
}

void ShureReceiverClient::setMetering(bool on) {
    m_metering = on;
    if (m_status.kind == Status::Kind::connected) applyMeterRate();
}

void ShureReceiverClient::applyMeterRate() {
    const int count = m_receiver.channelCount();
    const int channels = std::max(count, 1);
    if (m_metering) {
        // Nothing is known of the receiver yet: the rate goes out once it has said what it is.
        if (m_originalRates.empty() && count < 1) return;
        m_weChangedRate = true;
        for (int channel = 1; channel <= channels; ++channel) send(ShureWireless::meterRate(channel, fastRateMS));
    } else if (m_weChangedRate) {
        for (int channel = 1; channel <= channels; ++channel) {
            const auto recorded = m_originalRates.find(channel);
            send(ShureWireless::meterRate(channel, recorded == m_originalRates.end() ? 0 : recorded->second));
        }
        m_weChangedRate = false;
    }
}

void ShureReceiverClient::giveBackMeterRates() {
    m_metering = false;
    applyMeterRate();
}

void ShureReceiverClient::stop() {
    m_wanted = false;
    m_clock->cancel(std::exchange(m_retry, 0));
    m_metering = false;
    if (m_status.kind == Status::Kind::connected) applyMeterRate();
    StreamLink* link = std::exchange(m_link, nullptr);
    if (!link) return;
    link->disconnect(this);
    // The connection outlives the client for the moment it takes the last commands to leave; should the
    // application end first, it goes with the application.
    link->setParent(QCoreApplication::instance());
    m_clock->schedule(closeDelay, link, [link] {
        link->close();
        link->deleteLater();
    });
}
