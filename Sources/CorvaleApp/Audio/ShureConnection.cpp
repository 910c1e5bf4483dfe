#include "Audio/ShureConnection.h"

#include <utility>

#include "Foundation/Text.h"

ShureConnection::ShureConnection(const QString& host, QObject* parent) : ShureConnection(host, Options{}, parent) {}

ShureConnection::ShureConnection(const QString& host, Options options, QObject* parent)
    : QObject(parent), m_host(host), m_options(std::move(options)),
      // Reads are taken in blocks of at most 64 KiB, as they come.
      m_link(this, [this](StreamLink::State state) { linkStateChanged(state); },
             [this](const QByteArray& bytes) { handleBytes(bytes); }, readLimit) {
    m_clock = m_options.clock ? m_options.clock : ShureClock::system();
}

// The client stops a connection it means to end; one still open goes with the client.
ShureConnection::~ShureConnection() { m_clock->cancel(m_retry); }

void ShureConnection::setStatus(Status status) {
    if (m_status == status) return;
    m_status = std::move(status);
    emit statusChanged();
}

void ShureConnection::start() {
    if (m_wanted) return;
    m_wanted = true;
    if (!m_link && !m_retry) open();
}

void ShureConnection::open() {
    closeLink();
    setStatus(Status::connecting());
    m_splitter = {};
    m_textCarry.clear();
    ++m_generation;
    StreamLink::Options linkOptions;
    linkOptions.connectTimeout = m_options.connectTimeout;
    m_link.open(m_host, m_options.port, linkOptions);
}

void ShureConnection::linkStateChanged(StreamLink::State state) {
    switch (state) {
    case StreamLink::State::connected:
        m_linkReady = true;
        setStatus(Status::connected());
        ready();
        break;
    case StreamLink::State::failed:
        // Once the connection was up, a read error ends it like the end of the stream.
        dropped(m_linkReady ? closedText : m_link->errorText());
        break;
    case StreamLink::State::closed:
        dropped(closedText);
        break;
    default:
        break;
    }
}

void ShureConnection::closeLink() {
    m_link.close();
    m_linkReady = false;
}

void ShureConnection::dropped(const QString& message) {
    closeLink();
    setStatus(Status::failed(message));
    if (!m_wanted) return;
    m_clock->cancel(m_retry);
    m_retry = m_clock->schedule(retryDelay, this, [this] {
        m_retry = 0;
        if (m_wanted && !m_link) open();
    });
}

void ShureConnection::stopWanting() {
    m_wanted = false;
    m_clock->cancel(std::exchange(m_retry, 0));
}

bool ShureConnection::send(std::string_view command) {
    if (!m_link) return false;
    return m_link->send(QByteArray(command.data(), qsizetype(command.size())));
}

std::vector<std::string> ShureConnection::messages(const QByteArray& bytes) {
    return m_splitter.feed(Text::validUtf8(std::string_view(bytes.constData(), std::size_t(bytes.size())), m_textCarry));
}
