#include "Console/StreamConsoleConnection.h"

#include "Net/StreamLink.h"

StreamConsoleConnection::StreamConsoleConnection(const Target& target, QObject* parent)
    : ConsoleConnection(parent), m_target(target), m_link(new StreamLink(this)) {}

StreamConsoleConnection::~StreamConsoleConnection() { cancel(); }

void StreamConsoleConnection::start() {
    QObject::connect(m_link, &StreamLink::stateChanged, this, [this](StreamLink::State state) {
        if (m_done) return;
        switch (state) {
        case StreamLink::State::connected:
            m_ready = true;
            emit ready();
            break;
        case StreamLink::State::failed:
            m_done = true;
            if (m_ready)
                emit failed(m_link->errorText());
            else
                emit unreachable(m_link->errorText());
            break;
        case StreamLink::State::closed:
            m_done = true;
            if (m_ready) emit closedByPeer();
            break;
        case StreamLink::State::idle:
        case StreamLink::State::connecting: break;
        }
    });
    QObject::connect(m_link, &StreamLink::received, this, [this](const QByteArray& bytes) {
        if (!m_done) emit received(bytes);
    });
    StreamLink::Options options;
    options.connectTimeout = m_target.connectLimit;
    m_link->open(m_target.host, m_target.port, options);
}

void StreamConsoleConnection::cancel() {
    m_done = true;
    m_link->disconnect(this);
    m_link->close();
}

std::optional<QString> StreamConsoleConnection::write(const QByteArray& bytes, Frame) {
    if (m_done || !m_link->send(bytes)) return QStringLiteral("The connection did not take the bytes.");
    return std::nullopt;
}
