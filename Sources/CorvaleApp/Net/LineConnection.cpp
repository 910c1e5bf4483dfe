#include "Net/LineConnection.h"

#include "Net/StreamLink.h"

#include <utility>

LineConnection::LineConnection(Options options, QObject* parent) : QObject(parent), m_options(std::move(options)) {
    if (!m_options.timers) m_options.timers = Timers::system();
}

LineConnection::~LineConnection() {
    m_options.timers->cancel(m_retry);
    dropConnection();
}

void LineConnection::report(Status status) {
    m_status = status;
    onStatus(m_status);
}

void LineConnection::connectTo(const QString& host, quint16 port) {
    disconnect();
    m_host = host;
    m_port = port;
    m_wanted = true;
    open();
}

void LineConnection::disconnect() {
    m_wanted = false;
    m_options.timers->cancel(m_retry);
    m_retry = 0;
    dropConnection();
    m_cutter.clear();
    report(Status::idle());
}

void LineConnection::send(const QString& text) {
    if (!m_conn) return;
    const QByteArray bytes = text.toUtf8();
    if (m_conn->state() == StreamLink::State::connected)
        m_conn->send(bytes);
    else
        m_held += bytes;
}

void LineConnection::dropConnection() {
    m_held.clear();
    if (!m_conn) return;
    StreamLink* conn = m_conn;
    m_conn = nullptr;
    conn->QObject::disconnect(this);
    conn->close();
    conn->deleteLater();
}

void LineConnection::open() {
    report(Status::connecting());
    m_conn = new StreamLink(this);
    StreamLink* conn = m_conn;
    // Events of a connection that was replaced or dropped meanwhile do nothing.
    QObject::connect(conn, &StreamLink::received, this, [this, conn](const QByteArray& bytes) {
        if (conn == m_conn) handleBytes(bytes);
    });
    QObject::connect(conn, &StreamLink::stateChanged, this, [this, conn](StreamLink::State state) {
        if (conn != m_conn) return;
        switch (state) {
        case StreamLink::State::connected:
            // A half line left by the last connection must not be glued to this one's first line.
            m_cutter.clear();
            if (!m_held.isEmpty()) conn->send(std::exchange(m_held, {}));
            report(Status::connected());
            onConnected();
            break;
        case StreamLink::State::failed:
            // A connection that was up and then broke is reported as closed, whatever the socket said.
            if (m_status.is(Status::Kind::connected)) {
                dropped(QStringLiteral("Connection closed by ") + m_host);
                break;
            }
            dropped(QStringLiteral("%1:%2 \u2014 %3").arg(m_host).arg(m_port).arg(conn->errorText()));
            break;
        case StreamLink::State::closed: dropped(QStringLiteral("Connection closed by ") + m_host); break;
        case StreamLink::State::idle:
        case StreamLink::State::connecting: break;
        }
    });
    StreamLink::Options options;
    options.connectTimeout = m_options.connectTimeout;
    conn->open(m_host, m_port, options);
}

void LineConnection::handleBytes(const QByteArray& bytes) {
    for (const std::string& line : m_cutter.feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        onLine(QString::fromStdString(line));
}

void LineConnection::dropped(const QString& message) {
    dropConnection();
    report(Status::failure(message.toStdString()));
    if (!m_wanted) return;
    m_retry = m_options.timers->after(retryDelay, [this] {
        m_retry = 0;
        if (m_wanted) open();
    });
}
