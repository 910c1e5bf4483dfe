// Connecting, the connection's states, writing, the keep-alive and the log.
#include "Console/ConsoleSession.h"

#include <limits>
#include <utility>

#include "Console/ConsolePayload.h"
#include "Foundation/Text.h"

namespace {

QString transportWord(ConsoleDevice::Transport transport) {
    return QString::fromUtf8(toRaw(transport).data(), qsizetype(toRaw(transport).size()));
}

QByteArray toBytes(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

bool isValidUtf8(const std::vector<std::uint8_t>& bytes) {
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return Text::validUtf8(view) == view;
}

}  // namespace

ConsoleSession::ConsoleSession(QObject* parent)
    : QObject(parent), m_factory(&ConsoleConnection::open), m_telnetLogin(ConsoleAuth::telnetLoginRules()),
      m_timers(Timers::system()), m_passwords(std::make_shared<ConsolePasswords>()) {
    QObject::connect(&m_keepalive, &QTimer::timeout, this,
                     [this] { write(m_keepaliveBytes, QStringLiteral("keepalive"), true); });
}

ConsoleSession::~ConsoleSession() {
    m_loginTimer.stop();
    if (m_connection) {
        m_connection->disconnect(this);
        m_connection->cancel();
    }
}

void ConsoleSession::setConnectionFactory(ConsoleConnection::Factory factory) {
    m_factory = factory ? std::move(factory) : ConsoleConnection::Factory(&ConsoleConnection::open);
}

void ConsoleSession::setTimers(std::shared_ptr<Timers> timers) {
    m_loginTimer.stop();
    m_timers = timers ? std::move(timers) : Timers::system();
}

void ConsoleSession::setPasswords(std::shared_ptr<ConsolePasswords> passwords) {
    m_passwords = passwords ? std::move(passwords) : std::make_shared<ConsolePasswords>();
}

void ConsoleSession::setState(State state) {
    if (m_state == state) return;
    m_state = std::move(state);
    emit stateChanged();
}

void ConsoleSession::append(LogEntry::Kind kind, std::vector<std::uint8_t> bytes, std::optional<QString> note) {
    std::size_t omitted = 0;
    if (bytes.size() > entryByteLimit) {
        omitted = bytes.size() - entryByteLimit;
        bytes.resize(entryByteLimit);
        bytes.shrink_to_fit();
    }
    m_log.push_back(
        LogEntry{Uuid::random(), QDateTime::currentDateTimeUtc(), kind, std::move(bytes), std::move(note), omitted});
    m_logBytes += footprint(m_log.back());
    // The oldest go, however many it takes; the new entry itself stays.
    int dropped = 0;
    while (m_log.size() > 1 && (m_log.size() > logLimit || m_logBytes > logByteLimit)) {
        m_logBytes -= footprint(m_log.front());
        m_log.pop_front();
        ++dropped;
    }
    emit logAppended(dropped);
    emit logChanged();
}

std::size_t ConsoleSession::footprint(const LogEntry& entry) {
    return entry.bytes.size() + (entry.note ? std::size_t(entry.note->size()) * sizeof(QChar) : 0);
}

void ConsoleSession::clearLog() {
    m_log.clear();
    m_logBytes = 0;
    emit logCleared();
    emit logChanged();
}

void ConsoleSession::connect(const ConsoleDevice& device) {
    if (m_connection) {
        setState({State::Kind::disconnected, {}});
        endConnection();
    }
    m_device = device;
    if (device.transport == ConsoleDevice::Transport::http) {
        setState({State::Kind::disconnected, {}});
        append(LogEntry::Kind::info, {}, QStringLiteral("HTTP device \u2014 each command is sent as its own request."));
        return;
    }
    m_greetingText.clear();
    m_authPrefix.reset();
    m_loginHintShown = false;
    TelnetLogin::Rules rules = ConsoleAuth::telnetLoginRules();
    rules.settle = m_timing.promptSettle;
    m_telnetLogin = TelnetLogin(std::move(rules));
    m_loginTimer.stop();
    m_obsHellos = 0;
    m_refusals = {};
    loadSecrets();

    const QString host = QString::fromStdString(Text::trimmed(device.host));
    if (host.isEmpty()) {
        setState({State::Kind::failed, QStringLiteral("Enter a host and port.")});
        return;
    }
    ConsoleConnection::Target target;
    target.transport = device.transport;
    target.host = host;
    target.port = static_cast<quint16>(std::clamp<std::int64_t>(device.port, 0, 65535));
    target.connectLimit = m_timing.connectLimit;
    if (device.transport == ConsoleDevice::Transport::websocket) {
        std::string path = "/";
        if (!device.commands.empty() && device.commands.front().path) path = *device.commands.front().path;
        // Not insert(0, "/"): g++ 12 takes that for an overlapping copy.
        if (!path.starts_with('/')) path = "/" + path;
        target.url = QUrl(QStringLiteral("ws://") + host + u':' + QString::number(device.port) +
                              QString::fromStdString(path),
                          QUrl::StrictMode);
        if (!target.url.isValid() || target.url.host().isEmpty()) {
            setState({State::Kind::failed, QStringLiteral("Invalid WebSocket address.")});
            return;
        }
    }

    std::unique_ptr<ConsoleConnection> made = m_factory(target);
    ConsoleConnection* connection = made.get();
    m_connection.reset(made.release());
    setState({State::Kind::connecting, {}});
    append(LogEntry::Kind::info, {},
           QStringLiteral("Connecting to ") + QString::fromStdString(device.host) + u':' +
               QString::number(device.port) + QStringLiteral(" (") + transportWord(device.transport) +
               QStringLiteral(")\u2026"));

    // Each event counts only while its connection is the current one; a replaced one is ignored.
    QObject::connect(connection, &ConsoleConnection::ready, this, [this, connection] { handleReady(connection); });
    QObject::connect(connection, &ConsoleConnection::unreachable, this,
                     [this, connection](const QString& text) { handleUnreachable(connection, text); });
    QObject::connect(connection, &ConsoleConnection::failed, this,
                     [this, connection](const QString& text) { handleFailed(connection, text); });
    QObject::connect(connection, &ConsoleConnection::received, this, [this, connection](const QByteArray& chunk) {
        if (connection != m_connection.get()) return;
        handleBytes(std::vector<std::uint8_t>(chunk.begin(), chunk.end()));
    });
    QObject::connect(connection, &ConsoleConnection::receiveError, this,
                     [this, connection](const QString& text) { handleReceiveError(connection, text); });
    QObject::connect(connection, &ConsoleConnection::closedByPeer, this,
                     [this, connection] { handleClosedByPeer(connection); });
    connection->start();
}

void ConsoleSession::loadSecrets() {
    m_password.reset();
    m_unread.clear();
    m_unreadBytes = 0;
    m_unreadLeftOut = 0;
    const std::uint64_t read = ++m_secretsRead;
    if (!m_device || m_device->auth.value_or(ConsoleDevice::Auth::none) == ConsoleDevice::Auth::none) {
        m_secretsPending = false;
        return;
    }
    m_secretsPending = true;
    m_passwords->fetch(*m_device, this, [this, read](std::string password) {
        if (read != m_secretsRead) return;
        m_password = std::move(password);
        m_secretsPending = false;
        startTelnetLogin();
        for (const auto& chunk : takeUnread()) handleBytes(chunk);
    });
}

void ConsoleSession::holdUnread(const std::vector<std::uint8_t>& chunk) {
    m_unread.push_back(chunk);
    m_unreadBytes += chunk.size();
    // The newest is kept: a prompt to answer stands at the end of what came.
    while ((m_unreadBytes > unreadByteLimit && m_unread.size() > 1) || m_unread.size() > unreadChunkLimit) {
        m_unreadBytes -= m_unread.front().size();
        m_unreadLeftOut += m_unread.front().size();
        m_unread.pop_front();
    }
}

std::deque<std::vector<std::uint8_t>> ConsoleSession::takeUnread() {
    if (const std::size_t leftOut = std::exchange(m_unreadLeftOut, 0))
        append(LogEntry::Kind::info, {},
               QStringLiteral("%1 received while the password was being read %2 left out.")
                   .arg(leftOut == 1 ? QStringLiteral("1 byte")
                                     : QString::fromStdString(Text::formatGrouped(leftOut)) +
                                           QStringLiteral(" bytes"),
                        leftOut == 1 ? QStringLiteral("was") : QStringLiteral("were")));
    m_unreadBytes = 0;
    return std::exchange(m_unread, {});
}

void ConsoleSession::handleReady(ConsoleConnection* from) {
    if (from != m_connection.get()) return;
    setState({State::Kind::connected, {}});
    append(LogEntry::Kind::info, {}, QStringLiteral("Connected."));
    if (m_device && m_device->onConnectHex) {
        const auto handshake = ConsolePayload::parseHex(*m_device->onConnectHex);
        if (handshake && !handshake->empty()) write(*handshake, QStringLiteral("handshake"), false);
    }
    startKeepalive();
    startTelnetLogin();
    resumeWaiters(true);
}

void ConsoleSession::handleUnreachable(ConsoleConnection* from, const QString& description) {
    if (from != m_connection.get()) return;
    setState({State::Kind::failed, description});
    append(LogEntry::Kind::error, {}, QStringLiteral("Couldn't connect: ") + description);
    endConnection();
}

void ConsoleSession::handleFailed(ConsoleConnection* from, const QString& description) {
    if (from != m_connection.get()) return;
    setState({State::Kind::failed, description});
    append(LogEntry::Kind::error, {}, QStringLiteral("Connection failed: ") + description);
    endConnection();
}

void ConsoleSession::handleReceiveError(ConsoleConnection* from, const QString& description) {
    if (from != m_connection.get()) return;
    append(LogEntry::Kind::error, {}, QStringLiteral("Receive error: ") + description);
    setState({State::Kind::disconnected, {}});
    endConnection();
}

void ConsoleSession::handleClosedByPeer(ConsoleConnection* from) {
    if (from != m_connection.get()) return;
    // A datagram "connection" never ends because one datagram did.
    if (m_device && m_device->transport == ConsoleDevice::Transport::udp) return;
    // A device that turns the login down and hangs up has refused it.
    if (m_device && m_device->auth == ConsoleDevice::Auth::telnetLogin && !m_authPrefix)
        followTelnetLogin(m_telnetLogin.closed(m_timers->now()));
    append(LogEntry::Kind::info, {}, QStringLiteral("The device closed the connection."));
    setState({State::Kind::disconnected, {}});
    endConnection();
}

void ConsoleSession::disconnect(bool silent) {
    if (!m_connection) return;
    if (!silent) append(LogEntry::Kind::info, {}, QStringLiteral("Disconnected."));
    setState({State::Kind::disconnected, {}});
    endConnection();
}

void ConsoleSession::endConnection() {
    if (m_connection) {
        m_connection->disconnect(this);
        m_connection->cancel();
    }
    teardown();
}

void ConsoleSession::teardown() {
    // What arrived while the password was being read is logged; no login answers a closed connection.
    m_secretsPending = false;
    for (auto& chunk : takeUnread()) append(LogEntry::Kind::received, std::move(chunk));
    m_connection.reset();
    m_keepalive.stop();
    m_loginTimer.stop();
    resumeWaiters(false);
}

void ConsoleSession::write(const std::vector<std::uint8_t>& bytes, const std::optional<QString>& note, bool quiet) {
    if (!m_connection) return;
    auto frame = ConsoleConnection::Frame::text;
    std::optional<QString> logged = note;
    // A WebSocket text message must be UTF-8; other bytes go whole as a binary message, never altered.
    if (m_device && m_device->transport == ConsoleDevice::Transport::websocket && !isValidUtf8(bytes)) {
        frame = ConsoleConnection::Frame::binary;
        logged = note ? *note + QStringLiteral(", binary") : QStringLiteral("binary");
    }
    const auto failure = m_connection->write(toBytes(bytes), frame);
    if (!quiet) append(LogEntry::Kind::sent, bytes, logged);
    if (failure) append(LogEntry::Kind::error, {}, QStringLiteral("Send failed: ") + *failure);
}

void ConsoleSession::startKeepalive() {
    if (!m_device || !m_device->keepalive || !m_device->keepaliveSeconds || *m_device->keepaliveSeconds <= 0) return;
    const auto bytes = m_device->keepalive->bytes();
    if (!bytes) return;
    m_keepaliveBytes = *bytes;
    // A timer waits at most INT_MAX milliseconds; a longer period is cut to that.
    const std::int64_t unit = std::max<std::int64_t>(m_timing.keepaliveUnit.count(), 1);
    const std::int64_t longest = std::numeric_limits<int>::max() / unit;
    m_keepalive.start(std::chrono::milliseconds(std::min(*m_device->keepaliveSeconds, longest) * unit));
}

void ConsoleSession::resumeWaiters(bool ready) {
    if (!ready) {
        // The commands that waited for this connection, to be ready or logged in, end with it: none is typed at
        // the next connection once that one logs in, nor holds back the commands sent to it. A poll of theirs
        // still due finds nothing.
        m_sends.clear();
        return;
    }
    std::vector<std::uint64_t> waiting;
    for (const PendingSend& send : m_sends)
        if (send.stage == PendingSend::Stage::readiness) waiting.push_back(send.id);
    for (const std::uint64_t id : waiting) advance(id);
}

QString ConsoleSession::certificateKey(const ConsoleDevice& device) {
    return QString::fromStdString(Text::trimmed(device.host)).toLower() + u':' + QString::number(device.port);
}
