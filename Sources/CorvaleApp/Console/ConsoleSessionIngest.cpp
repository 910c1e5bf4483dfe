// What the session does with received data: Telnet negotiation, the log, automatic replies, and the
// logins (OBS WebSocket, Telnet user and password, Sony ADCP, PJLink and NTCONTROL greetings).
#include <QTextBoundaryFinder>

#include <nlohmann/json.hpp>

#include "Console/ConsolePayload.h"
#include "Console/ConsoleSecrets.h"
#include "Console/ConsoleSession.h"
#include "Console/OBSAuth.h"
#include "Console/Telnet.h"
#include "Foundation/JsonRead.h"

namespace {

constexpr qsizetype greetingWindow = 255;  // characters a greeting may take to arrive
const QString greetingDone(256, u' ');     // longer than the window: no more greeting work on this connection

const QString loginRejected =
    QStringLiteral("Login rejected \u2014 check the user and password in the device settings.");
const QString loginLeft = QStringLiteral(
    "The device stopped answering after the user name \u2014 check the user in the device settings.");
const QString loginHint = QStringLiteral(
    "This device is asking for a login. Set Login to \"Telnet login\", enter the user and password, then reconnect.");

// Whether the text holds at most `limit` characters as the user sees them (grapheme clusters). A text
// has never more characters than UTF-16 units, so only a longer one needs counting.
bool fitsWithin(const QString& text, qsizetype limit) {
    if (text.size() <= limit) return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        if (++count > limit) return false;
    return true;
}

bool contains(const std::vector<std::uint8_t>& searched, const std::vector<std::uint8_t>& sought) {
    if (sought.empty() || sought.size() > searched.size()) return false;
    return std::search(searched.begin(), searched.end(), sought.begin(), sought.end()) != searched.end();
}

std::vector<std::uint8_t> lineBytes(const std::string& text) {
    std::vector<std::uint8_t> out(text.begin(), text.end());
    out.push_back(0x0D);
    out.push_back(0x0A);
    return out;
}

bool isNumberZero(const nlohmann::json& value) { return value.is_number() && value == 0; }

}  // namespace

void ConsoleSession::handleBytes(const std::vector<std::uint8_t>& received) {
    if (received.empty()) return;
    // A greeting or a prompt is answered with the saved password: until it has been read, what arrives waits.
    if (m_secretsPending) {
        holdUnread(received);
        return;
    }
    const std::vector<std::uint8_t>* chunk = &received;
    Telnet::Filtered filtered;
    if (m_device && m_device->transport == ConsoleDevice::Transport::telnet) {
        filtered = Telnet::filter(received, m_refusals);
        // Refusals go back as they are, unlogged; a failed send of one is of no interest.
        if (!filtered.replies.empty() && m_connection)
            (void)m_connection->write(QByteArray(reinterpret_cast<const char*>(filtered.replies.data()),
                                           qsizetype(filtered.replies.size())),
                                ConsoleConnection::Frame::binary);
        if (filtered.data.empty()) return;
        chunk = &filtered.data;
    }

    append(LogEntry::Kind::received, *chunk);

    if (m_device && m_device->autoReplies) {
        for (const auto& [watched, answer] : *m_device->autoReplies) {
            const auto key = ConsolePayload::parseHex(watched);
            const auto value = ConsolePayload::parseHex(answer);
            if (!key || !value) continue;
            if (contains(*chunk, *key)) write(*value, QStringLiteral("auto-reply"), true);
        }
    }

    if (!m_device) return;
    const ConsoleDevice::Auth auth = m_device->auth.value_or(ConsoleDevice::Auth::none);
    if (auth == ConsoleDevice::Auth::obs && ingestOBS(*chunk)) return;

    const std::string_view raw(reinterpret_cast<const char*>(chunk->data()), chunk->size());
    if (auth == ConsoleDevice::Auth::telnetLogin && !m_authPrefix) {
        followTelnetLogin(m_telnetLogin.received(raw, m_timers->now()));
        return;
    }
    const bool stream = m_device->transport == ConsoleDevice::Transport::tcp ||
                        m_device->transport == ConsoleDevice::Transport::telnet;
    if (auth == ConsoleDevice::Auth::none && stream && !m_loginHintShown &&
        ConsoleAuth::telnetPrompt(raw) == ConsoleAuth::TelnetPrompt::user) {
        m_loginHintShown = true;
        append(LogEntry::Kind::error, {}, loginHint);
    }
    if (auth == ConsoleDevice::Auth::sonyADCP && fitsWithin(m_greetingText, greetingWindow)) {
        ingestSonyADCP(QString::fromUtf8(raw));
        return;
    }
    if (auth != ConsoleDevice::Auth::none && auth != ConsoleDevice::Auth::httpBasic &&
        fitsWithin(m_greetingText, greetingWindow))
        ingestGreeting(QString::fromUtf8(raw));
}

bool ConsoleSession::ingestOBS(const std::vector<std::uint8_t>& chunk) {
    const auto parsed =
        JsonRead::parseLimited(std::string_view(reinterpret_cast<const char*>(chunk.data()), chunk.size()));
    if (!parsed) return false;
    const nlohmann::json& hello = *parsed;
    if (!hello.is_object() || !hello.contains("op") || !isNumberZero(hello["op"])) return false;
    // One identification per connection. A server that greets again has not taken it: answering every
    // Hello would send the password's answer again and again.
    if (m_obsHellos > 0) {
        if (m_obsHellos == 1) append(LogEntry::Kind::error, {}, loginRejected);
        m_obsHellos = 2;
        return true;
    }
    m_obsHellos = 1;

    nlohmann::json data = {{"rpcVersion", 1}};
    if (hello.contains("d") && hello["d"].is_object() && hello["d"].contains("authentication")) {
        const auto& authentication = hello["d"]["authentication"];
        if (authentication.is_object() && authentication.contains("challenge") &&
            authentication["challenge"].is_string() && authentication.contains("salt") &&
            authentication["salt"].is_string())
            data["authentication"] = OBSAuth::response(devicePassword(), authentication["salt"].get<std::string>(),
                                                       authentication["challenge"].get<std::string>());
    }
    try {
        const std::string identify = nlohmann::json{{"op", 1}, {"d", data}}.dump();
        write(std::vector<std::uint8_t>(identify.begin(), identify.end()), QStringLiteral("identify"), false);
    } catch (const nlohmann::json::exception&) {
        // Nothing is sent when the answer cannot be written as JSON.
    }
    m_authPrefix = std::string();
    return true;
}

// The Telnet login's waits start once the connection is ready and the password is in hand: a prompt that
// arrived meanwhile still waits to be read, and is not to be taken for none.
void ConsoleSession::startTelnetLogin() {
    if (!m_device || m_device->auth != ConsoleDevice::Auth::telnetLogin || !m_connection || m_authPrefix ||
        m_secretsPending || m_state.kind != State::Kind::connected)
        return;
    followTelnetLogin(m_telnetLogin.connected(m_timers->now()));
}

// Does what the login judge said: answers a prompt, says how the login ended (through, refused, or left by
// the device; every way it is over and waiting commands go), and waits for the judge's next moment.
void ConsoleSession::followTelnetLogin(const TelnetLogin::Step& step) {
    if (step.answer == TelnetLogin::Answer::password) {
        write(lineBytes(devicePassword()), QStringLiteral("login: password"), true);
        append(LogEntry::Kind::info, {}, QStringLiteral("Sent password (hidden)."));
    } else if (step.answer == TelnetLogin::Answer::user) {
        write(lineBytes(deviceUser()), QStringLiteral("login: user"), false);
    }
    if (step.changed && step.state != TelnetLogin::State::pending && step.state != TelnetLogin::State::settling) {
        m_loginTimer.stop();
        if (step.state == TelnetLogin::State::refused)
            append(LogEntry::Kind::error, {}, loginRejected);
        else if (step.state == TelnetLogin::State::loggedOut)
            append(LogEntry::Kind::error, {}, loginLeft);
        else if (m_telnetLogin.credentialsSent())  // a device without a prompt needs no login: nothing to say
            append(LogEntry::Kind::info, {}, QStringLiteral("Logged in."));
        m_authPrefix = std::string();
        return;
    }
    m_loginTimer.at(*m_timers, m_telnetLogin.nextDeadline(), [this] {
        if (m_connection && !m_authPrefix) followTelnetLogin(m_telnetLogin.tick(m_timers->now()));
    });
}

void ConsoleSession::ingestSonyADCP(const QString& text) {
    m_greetingText += text;
    const qsizetype end = m_greetingText.indexOf(QStringLiteral("\r\n"));
    if (end < 0) return;
    const auto answer = ConsoleAuth::sonyADCPReply(m_greetingText.left(end).toStdString(), devicePassword());
    if (!answer)
        append(LogEntry::Kind::info, {}, QStringLiteral("No login required (NOKEY)."));
    else
        write(lineBytes(*answer), QStringLiteral("login (SHA-256)"), false);
    m_authPrefix = std::string();
    m_greetingText = greetingDone;
}

void ConsoleSession::ingestGreeting(const QString& text) {
    m_greetingText += text;
    const qsizetype end = m_greetingText.indexOf(u'\r');
    const auto greeting = ConsoleAuth::parseGreeting((end < 0 ? m_greetingText : m_greetingText.left(end)).toStdString());
    if (!greeting) return;
    if (greeting->kind == ConsoleAuth::Greeting::Kind::pjlinkBadPassword) {
        append(LogEntry::Kind::error, {}, QStringLiteral("Password rejected (PJLINK ERRA)."));
        m_greetingText = greetingDone;
        return;
    }
    m_authPrefix = ConsoleAuth::prefix(*greeting, deviceUser(), devicePassword());
    m_authPrefixEveryCommand = m_device->auth == ConsoleDevice::Auth::panasonic;
    if (greeting->kind == ConsoleAuth::Greeting::Kind::pjlinkSecured && devicePassword().empty())
        append(LogEntry::Kind::error, {},
               QStringLiteral("Projector requires a password \u2014 set it in the device settings."));
    m_greetingText = greetingDone;
}

std::string ConsoleSession::devicePassword() const { return m_password.value_or(std::string()); }

std::string ConsoleSession::deviceUser() const {
    return m_device ? ConsoleSecrets::user(*m_device).value_or(std::string()) : std::string();
}
