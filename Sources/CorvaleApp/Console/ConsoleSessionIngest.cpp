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
#include "Foundation/TerminalText.h"
#include "Foundation/Text.h"

namespace {

constexpr qsizetype telnetWindow = 400;  // characters of a Telnet login kept to look for prompts
constexpr qsizetype greetingWindow = 255;  // characters a greeting may take to arrive
const QString greetingDone(256, u' ');     // longer than the window: no more greeting work on this connection

const QString loginRejected =
    QStringLiteral("Login rejected \u2014 check the user and password in the device settings.");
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

QString lastCharacters(const QString& text, qsizetype count) {
    if (text.size() <= count) return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    for (qsizetype i = 0; i < count; ++i)
        if (finder.toPreviousBoundary() < 0) return text;
    return text.mid(finder.position());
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
        m_unread.push_back(received);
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
        ingestTelnetLogin(QString::fromUtf8(raw));
        return;
    }
    const bool stream = m_device->transport == ConsoleDevice::Transport::tcp ||
                        m_device->transport == ConsoleDevice::Transport::telnet;
    if (auth == ConsoleDevice::Auth::none && stream && !m_telnetPromptSeen &&
        ConsoleAuth::telnetPrompt(raw) == ConsoleAuth::TelnetPrompt::user) {
        m_telnetPromptSeen = true;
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

void ConsoleSession::ingestTelnetLogin(const QString& text) {
    m_greetingText = lastCharacters(m_greetingText + text, telnetWindow);
    const std::string collected = m_greetingText.toStdString();
    const bool passwordSent = m_telnetLoginStep == ConsoleAuth::TelnetPrompt::password;
    if (passwordSent && ConsoleAuth::telnetLoginFailed(collected)) {
        m_promptSettle.stop();
        return rejectTelnetLogin();
    }
    const auto prompt = ConsoleAuth::telnetPrompt(collected);
    if (!passwordSent) {
        if (prompt) answerTelnetPrompt(*prompt);
        return;
    }
    // After the password a prompt counts only when it ends what the device sent: "Last login:" followed, a
    // moment later, by the rest of a banner is none. It is answered once nothing more has come for a moment.
    if (prompt) {
        m_promptSettle.start(m_timing.promptSettle);
        return;
    }
    m_promptSettle.stop();
    if (!Text::trimmedAll(TerminalText::shown(collected)).empty()) {
        append(LogEntry::Kind::info, {}, QStringLiteral("Logged in."));
        m_authPrefix = std::string();
    }
}

void ConsoleSession::settledTelnetPrompt() {
    if (m_authPrefix || !m_device || m_device->auth != ConsoleDevice::Auth::telnetLogin) return;
    if (const auto prompt = ConsoleAuth::telnetPrompt(m_greetingText.toStdString())) answerTelnetPrompt(*prompt);
}

void ConsoleSession::answerTelnetPrompt(ConsoleAuth::TelnetPrompt prompt) {
    m_telnetPromptSeen = true;
    // Asked for the user again after the password: the login failed.
    if (prompt == ConsoleAuth::TelnetPrompt::user && m_telnetLoginStep == ConsoleAuth::TelnetPrompt::password)
        return rejectTelnetLogin();
    // A device that asks again gets the answer again, a few times: one that keeps asking is refusing the
    // login, and answering on would send it again and again, which floods its log or locks the account.
    if (++m_telnetAnswers > telnetAnswerLimit) return rejectTelnetLogin();
    if (prompt == ConsoleAuth::TelnetPrompt::password) {
        write(lineBytes(devicePassword()), QStringLiteral("login: password"), true);
        append(LogEntry::Kind::info, {}, QStringLiteral("Sent password (hidden)."));
    } else {
        write(lineBytes(deviceUser()), QStringLiteral("login: user"), false);
    }
    m_telnetLoginStep = prompt;
    m_greetingText.clear();
}

void ConsoleSession::rejectTelnetLogin() {
    append(LogEntry::Kind::error, {}, loginRejected);
    m_authPrefix = std::string();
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
