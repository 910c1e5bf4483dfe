#include "Console/WebSocketConsoleConnection.h"

namespace {

const QString timedOut = QStringLiteral("The connection timed out.");

}  // namespace

WebSocketConsoleConnection::WebSocketConsoleConnection(const Target& target, QObject* parent)
    : ConsoleConnection(parent), m_target(target) {
    m_connectLimit.setSingleShot(true);
    m_socket.setMaxAllowedIncomingMessageSize(messageLimit);
    m_socket.setMaxAllowedIncomingFrameSize(messageLimit);
}

WebSocketConsoleConnection::~WebSocketConsoleConnection() { cancel(); }

void WebSocketConsoleConnection::start() {
    connect(&m_socket, &QWebSocket::connected, this, [this] {
        if (m_done) return;
        m_connectLimit.stop();
        // What one read of the socket brings is handled whole, each ping in it answered: a bounded receive
        // buffer bounds the pongs that one read can add before the unsent bytes are checked again.
        if (m_tcp) m_tcp->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, receiveBufferSize);
        m_ready = true;
        emit ready();
    });
    connect(&m_socket, &QWebSocket::textMessageReceived, this, [this](const QString& message) {
        if (!m_done && !message.isEmpty()) take(message.toUtf8());
    });
    connect(&m_socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray& message) {
        if (!m_done && !message.isEmpty()) take(message);
    });
    // Qt 6.4 names the signal error(); errorOccurred() came later.
    connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &WebSocketConsoleConnection::onError);
    connect(&m_socket, &QWebSocket::disconnected, this, &WebSocketConsoleConnection::onDisconnected);
    connect(&m_connectLimit, &QTimer::timeout, this, [this] {
        if (m_done || m_ready) return;
        m_done = true;
        m_socket.abort();
        emit unreachable(timedOut);
    });
    m_connectLimit.start(m_target.connectLimit);
    m_socket.open(m_target.url);
    // The pongs the socket sends by itself are written as the data it reads is handled, and no signal tells
    // of them: so what waits to be sent is checked after each read of the socket underneath. Queued, the check
    // runs after the WebSocket's own handling of that read, which is queued too.
    m_tcp = m_socket.findChild<QAbstractSocket*>();
    if (m_tcp)
        connect(m_tcp, &QIODevice::readyRead, this, &WebSocketConsoleConnection::endIfNotReading, Qt::QueuedConnection);
}

// One read of the socket can hold many thousand small messages: a turn hands on no more than its limits,
// and the rest wait for the next turns, so that timers, other sockets and the window get their turn.
void WebSocketConsoleConnection::take(const QByteArray& message) {
    if (m_waiting.empty() && fitsThisTurn(message)) {
        handOn(message);
    } else {
        m_waiting.push_back(message);
        m_waitingBytes += upkeep(message);
        if (m_waitingBytes > waitingLimit) setReading(false);
    }
    if (!m_turnQueued) {
        m_turnQueued = true;
        QMetaObject::invokeMethod(this, &WebSocketConsoleConnection::nextTurn, Qt::QueuedConnection);
    }
}

bool WebSocketConsoleConnection::fitsThisTurn(const QByteArray& message) const {
    return m_turnMessages < messagesPerTurn && (m_turnMessages == 0 || m_turnBytes + message.size() <= bytesPerTurn);
}

qsizetype WebSocketConsoleConnection::upkeep(const QByteArray& message) {
    return message.size() + qsizetype(sizeof(QByteArray)) * 2;
}

void WebSocketConsoleConnection::handOn(const QByteArray& message) {
    ++m_turnMessages;
    m_turnBytes += message.size();
    emit received(message);
}

void WebSocketConsoleConnection::nextTurn() {
    m_turnQueued = false;
    m_turnMessages = 0;
    m_turnBytes = 0;
    // Each message may lead the session to cancel the link, which empties what waits.
    while (!m_waiting.empty() && fitsThisTurn(m_waiting.front())) {
        const QByteArray message = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_waitingBytes -= upkeep(message);
        handOn(message);
    }
    if (!m_waiting.empty()) {
        m_turnQueued = true;
        QMetaObject::invokeMethod(this, &WebSocketConsoleConnection::nextTurn, Qt::QueuedConnection);
    } else if (m_end) {
        std::exchange(m_end, {})();
    } else if (!m_done) {
        setReading(true);
    }
}

// The end of the link is told once everything the device sent before it has been handed on, a turn's
// worth at a time as ever (and at once when nothing waits).
void WebSocketConsoleConnection::finish(std::function<void()> report) {
    m_done = true;
    m_connectLimit.stop();
    if (m_waiting.empty())
        report();
    else
        m_end = std::move(report);
}

// The socket underneath reads a byte at a time while it should not read: a whole message can then not come
// in, and the pings it would answer wait too.
void WebSocketConsoleConnection::setReading(bool reading) {
    if (reading == m_reading) return;
    m_reading = reading;
    if (m_tcp) m_tcp->setReadBufferSize(reading ? 0 : 1);
}

void WebSocketConsoleConnection::endIfNotReading() {
    if (m_done || m_socket.bytesToWrite() <= unsentLimit) return;
    // Said before the socket goes, so that what waited to be sent can still be seen.
    finish([this] { emit failed(stoppedReadingText); });
    m_socket.abort();
}

void WebSocketConsoleConnection::cancel() {
    m_done = true;
    m_end = {};
    m_waiting.clear();
    m_waitingBytes = 0;
    m_connectLimit.stop();
    m_socket.disconnect(this);
    m_socket.abort();
}

std::optional<QString> WebSocketConsoleConnection::write(const QByteArray& bytes, Frame frame) {
    if (m_done || !m_ready) return QStringLiteral("The WebSocket is not open.");
    const qint64 sent = frame == Frame::text ? m_socket.sendTextMessage(QString::fromUtf8(bytes))
                                             : m_socket.sendBinaryMessage(bytes);
    if (sent < 0 || (frame == Frame::binary && sent != bytes.size())) return m_socket.errorString();
    // Checked on the next turn: the caller is not told of the end from inside its own write.
    if (m_socket.bytesToWrite() > unsentLimit)
        QMetaObject::invokeMethod(this, &WebSocketConsoleConnection::endIfNotReading, Qt::QueuedConnection);
    return std::nullopt;
}

void WebSocketConsoleConnection::onError(QAbstractSocket::SocketError) {
    if (m_done) return;
    const QString description = m_socket.errorString();
    if (!m_ready)
        finish([this, description] { emit unreachable(description); });
    else
        finish([this, description] { emit receiveError(description); });
}

void WebSocketConsoleConnection::onDisconnected() {
    if (m_done) return;
    if (!m_ready) {
        finish([this, description = m_socket.errorString()] { emit unreachable(description); });
        return;
    }
    // A close frame from the device ends the message stream like a failed receive.
    const QString reason = m_socket.closeReason();
    const QString description =
        reason.isEmpty() ? QStringLiteral("The device closed the WebSocket (code %1).").arg(int(m_socket.closeCode()))
                         : reason;
    finish([this, description] { emit receiveError(description); });
}
