#include "Audio/ShureAudioClient.h"

#include <utility>

#include "Foundation/Text.h"
#include "Net/StreamLink.h"

ShureAudioClient::ShureAudioClient(const QString& host, QObject* parent) : ShureAudioClient(host, Options{}, parent) {}

ShureAudioClient::ShureAudioClient(const QString& host, Options options, QObject* parent)
    : QObject(parent), m_host(host), m_options(std::move(options)) {
    m_clock = m_options.clock ? m_options.clock : ShureClock::system();
}

ShureAudioClient::~ShureAudioClient() {
    m_clock->cancel(m_retry);
    m_clock->cancel(m_commandFlush);
    m_clock->cancel(m_gainFlush);
}

void ShureAudioClient::setStatus(Status status) {
    if (m_status == status) return;
    m_status = std::move(status);
    emit statusChanged();
}

void ShureAudioClient::start() {
    if (m_wanted) return;
    m_wanted = true;
    if (!m_link && !m_retry) open();
}

void ShureAudioClient::open() {
    closeLink();
    setStatus(Status::connecting());
    m_splitter = {};
    ++m_generation;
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
            // Once the connection was up, a read error ends it like the end of the stream.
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
        // Reads are taken in blocks of at most 64 KiB, as they come.
        for (qsizetype at = 0; at < bytes.size() && m_link == link; at += readLimit) handleBytes(bytes.mid(at, readLimit));
    });
    StreamLink::Options linkOptions;
    linkOptions.connectTimeout = m_options.connectTimeout;
    link->open(m_host, m_options.port, linkOptions);
}

void ShureAudioClient::ready() {
    m_linkReady = true;
    m_askedDCA = false;
    setStatus(Status::connected());
    for (const auto query : ShureAudio::getAll) send(query);
    for (const auto& query : ShureAudio::presetNameQueries()) send(query);
    send("< GET PRESET >");
    send("< GET LED_BRIGHTNESS >");

    const std::uint64_t generation = m_generation;
    // A device that does not answer "ALL" is asked one setting at a time.
    m_clock->schedule(individualDelay, this, [this, generation] {
        if (generation != m_generation || !m_link || !m_device.channels.empty()) return;
        for (const auto query : ShureAudio::individualQueries) send(query);
    });
    // The refusals of the opening queries are not worth showing; nor is one left from before.
    m_clock->schedule(errorClearDelay, this, [this] {
        if (!m_device.lastError) return;
        m_device.lastError.reset();
        emit deviceChanged();
    });
}

void ShureAudioClient::closeLink() {
    StreamLink* link = std::exchange(m_link, nullptr);
    m_linkReady = false;
    if (!link) return;
    link->disconnect(this);
    link->close();
    link->deleteLater();
}

void ShureAudioClient::dropped(const QString& message) {
    closeLink();
    setStatus(Status::failed(message));
    if (!m_wanted) return;
    m_clock->cancel(m_retry);
    m_retry = m_clock->schedule(retryDelay, this, [this] {
        m_retry = 0;
        if (m_wanted) open();
    });
}

void ShureAudioClient::stop() {
    m_wanted = false;
    m_clock->cancel(std::exchange(m_retry, 0));
    closeLink();
}

bool ShureAudioClient::send(std::string_view command) {
    if (!m_link) return false;
    return m_link->send(QByteArray(command.data(), qsizetype(command.size())));
}

void ShureAudioClient::handleBytes(const QByteArray& bytes) {
    const std::string text = Text::validUtf8(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    const ShureAudio::Device before = m_device;
    for (const std::string& body : m_splitter.feed(text))
        if (const auto message = ShureWireless::parse(body)) m_device.apply(*message);
    if (m_device != before) emit deviceChanged();
    // The DCA901's own settings are asked once per connection, as soon as the model shows one.
    if (!bytes.isEmpty() && !m_askedDCA && ShureAudio::DCA::isDCA(m_device.model)) {
        m_askedDCA = true;
        for (const auto query : ShureAudio::DCA::queries) send(query);
    }
}

void ShureAudioClient::sendLatest(const std::string& key, std::string command) {
    m_pendingCommands[key] = std::move(command);
    if (!m_commandFlush) m_commandFlush = m_clock->schedule(flushDelay, this, [this] { flushCommands(); });
}

void ShureAudioClient::flushCommands() {
    m_commandFlush = 0;
    for (const auto& [key, command] : std::exchange(m_pendingCommands, {})) send(command);
}

void ShureAudioClient::setGain(int channel, double dB) {
    m_pendingGains[channel] = dB;
    if (!m_gainFlush) m_gainFlush = m_clock->schedule(flushDelay, this, [this] { flushGains(); });
}

void ShureAudioClient::flushGains() {
    m_gainFlush = 0;
    for (const auto& [channel, dB] : std::exchange(m_pendingGains, {})) send(ShureAudio::gain(channel, dB, m_device.model));
}
