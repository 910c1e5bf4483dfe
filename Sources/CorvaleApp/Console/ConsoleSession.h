#pragma once
// The live link between the command console and one console device: it connects over TCP, Telnet, UDP or
// a WebSocket (or sends one HTTP request per command), writes commands once the device is ready and
// logged in, answers what the device sends, and keeps a log of everything sent and received.
//
// Received data enters through handleBytes(), whether it comes from the connection or from a test.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Console/Console.h"
#include "Console/ConsoleAuth.h"
#include "Console/ConsoleConnection.h"
#include "Console/ConsolePasswords.h"
#include "Console/Telnet.h"
#include "Foundation/TelnetLogin.h"
#include "Foundation/Uuid.h"
#include "Net/HttpClient.h"
#include "Platform/MomentTimer.h"
#include "Platform/Timers.h"

class ConsoleSession : public QObject {
    Q_OBJECT
public:
    struct State {
        enum class Kind { disconnected, connecting, connected, failed };
        Kind kind = Kind::disconnected;
        QString message;  // what the window shows for a failure
        bool operator==(const State&) const = default;
    };

    struct LogEntry {
        enum class Kind { sent, received, info, error };
        Uuid id;
        QDateTime time;  // UTC
        Kind kind = Kind::info;
        std::vector<std::uint8_t> bytes;
        std::optional<QString> note;
        std::size_t omitted = 0;  // bytes past entryByteLimit, left out
    };

    // The waits of the session. Tests shorten them; the poll counts stay.
    struct Timing {
        std::chrono::milliseconds poll{100};            // one wait for the login
        std::chrono::milliseconds connectLimit{10'000};  // a connect that takes longer could not reach the device
        std::chrono::milliseconds requestLimit{8'000};   // an HTTP request without progress this long fails
        std::chrono::milliseconds keepaliveUnit{1'000};  // one second of a device's keep-alive period
        // A Telnet prompt after the password counts once nothing more has come this long: a banner that
        // arrives in pieces ("Last login:", then the rest) is no prompt.
        std::chrono::milliseconds promptSettle{500};
    };

    static constexpr std::size_t logLimit = 2000;
    // The bytes the log holds in all: past it the oldest entries go, as they do past logLimit entries.
    static constexpr std::size_t logByteLimit = 16 * 1024 * 1024;
    // The bytes one entry keeps: a whole stream chunk or datagram; of more, the first part.
    static constexpr std::size_t entryByteLimit = 65536;
    // What may wait while the password is read (the keyring may sit at its unlock window), in bytes and in
    // chunks (a device that trickles sends many tiny ones): past either the oldest of it goes, and the log
    // says how much.
    static constexpr std::size_t unreadByteLimit = 1024 * 1024;
    static constexpr std::size_t unreadChunkLimit = 1024;
    static constexpr int loginPolls = 20;
    static inline const QString certificatePinsKey = QStringLiteral("consoleCertificatePins");

    explicit ConsoleSession(QObject* parent = nullptr);
    ~ConsoleSession() override;

    // Where connections come from; the real network unless a test stands a scripted link in.
    void setConnectionFactory(ConsoleConnection::Factory factory);
    // Where logins take the device's password from: the run's shared passwords (the manager's), else
    // the session's own.
    void setPasswords(std::shared_ptr<ConsolePasswords> passwords);
    void setTiming(const Timing& timing) { m_timing = timing; }
    // The timers and clock of the Telnet login's waits (ConsoleAuth::telnetLoginRules()); the event loop's
    // unless a test stands its own in.
    void setTimers(std::shared_ptr<Timers> timers);

    const State& state() const { return m_state; }
    const std::deque<LogEntry>& log() const { return m_log; }
    // What the log holds: the bytes of its entries and the texts of their notes.
    std::size_t logBytes() const { return m_logBytes; }
    const std::optional<ConsoleDevice>& device() const { return m_device; }
    bool hasConnection() const { return m_connection != nullptr; }
    bool keepaliveRunning() const { return m_keepalive.isActive(); }
    // The login prefix: absent while a login is pending; the empty text once it finished without one.
    const std::optional<std::string>& authPrefix() const { return m_authPrefix; }
    // A Telnet prompt after the password waits to see whether more follows it.
    bool judgingPrompt() const { return m_telnetLogin.state() == TelnetLogin::State::settling; }
    // The judge of the current connection's Telnet login.
    const TelnetLogin& telnetLogin() const { return m_telnetLogin; }

    // Ends any connection, then opens one to the device (an HTTP device only records the device).
    void connect(const ConsoleDevice& device);
    // Ends the current connection, logging "Disconnected." unless silent; nothing without a connection.
    void disconnect(bool silent);

    // Sends a command to a device with a connection: connects when needed, waits for the device to be
    // ready and logged in, fills in the VISCA-over-IP sequence and puts the login prefix in front of text
    // commands. Returns at once; commands go out in the order they were sent.
    void send(std::vector<std::uint8_t> bytes, bool isText, bool viscaIP, const ConsoleDevice& device);
    // One HTTP or HTTPS request for a device with the HTTP transport; requests run in parallel.
    void sendHTTP(std::vector<std::uint8_t> body, const std::optional<std::string>& path,
                  const std::optional<std::string>& method, const ConsoleDevice& device);

    // Handles one received chunk: Telnet negotiation, the log, automatic replies and the logins.
    void handleBytes(const std::vector<std::uint8_t>& chunk);

    // Adds one log entry, keeping the newest logLimit entries and no more than logByteLimit bytes; of an
    // entry longer than entryByteLimit the first part.
    void append(LogEntry::Kind kind, std::vector<std::uint8_t> bytes = {}, std::optional<QString> note = {});
    void clearLog();

    // The certificate an HTTPS device showed first is trusted for its host and port until forgotten.
    static QString certificateKey(const ConsoleDevice& device);
    bool hasPinnedCertificate(const ConsoleDevice& device) const;
    void forgetCertificate(const ConsoleDevice& device);

signals:
    void stateChanged();
    void logChanged();
    // One entry was added at the end after `dropped` of the oldest were removed (for list views).
    void logAppended(int dropped);
    void logCleared();

private:
    // A command on its way: waiting for readiness, then for the login, then for earlier commands.
    struct PendingSend {
        enum class Stage { readiness, login, telnet, ready };
        std::uint64_t id = 0;
        std::vector<std::uint8_t> bytes;
        bool isText = false;
        bool viscaIP = false;
        ConsoleDevice device;
        Stage stage = Stage::readiness;
        int poll = 0;
    };

    void setState(State state);
    static std::size_t footprint(const LogEntry& entry);  // what an entry counts against logByteLimit
    void handleReady(ConsoleConnection* from);
    void handleUnreachable(ConsoleConnection* from, const QString& description);
    void handleFailed(ConsoleConnection* from, const QString& description);
    void handleReceiveError(ConsoleConnection* from, const QString& description);
    void handleClosedByPeer(ConsoleConnection* from);
    void endConnection();
    void teardown();
    // What arrives while the password is being read waits, up to unreadByteLimit and unreadChunkLimit; taking
    // it logs how much was left out past them.
    void holdUnread(const std::vector<std::uint8_t>& chunk);
    std::deque<std::vector<std::uint8_t>> takeUnread();
    void write(const std::vector<std::uint8_t>& bytes, const std::optional<QString>& note, bool quiet);
    void startKeepalive();
    void resumeWaiters(bool ready);

    bool ingestOBS(const std::vector<std::uint8_t>& chunk);
    void startTelnetLogin();
    void followTelnetLogin(const TelnetLogin::Step& step);
    void ingestSonyADCP(const QString& text);
    void ingestGreeting(const QString& text);
    std::string devicePassword() const;
    std::string deviceUser() const;
    // Takes the device's password for this connection (the keychain is read on its own thread when the
    // run does not know it yet); what arrives meanwhile waits for it.
    void loadSecrets();
    void dispatchHTTP(HttpClient::Request request, bool tls, bool credentials, const QString& pinKey);

    void advance(std::uint64_t id);
    void pollLogin(std::uint64_t id);
    void pollTelnet(std::uint64_t id);
    PendingSend* pending(std::uint64_t id);
    void flushSends();

    ConsoleConnection::Factory m_factory;
    Timing m_timing;
    State m_state;
    std::deque<LogEntry> m_log;
    std::size_t m_logBytes = 0;
    std::unique_ptr<ConsoleConnection, ConsoleConnectionDeleter> m_connection;
    std::optional<ConsoleDevice> m_device;
    QString m_greetingText;
    std::optional<std::string> m_authPrefix;
    bool m_authPrefixEveryCommand = false;
    bool m_loginHintShown = false;  // a device without a login kind asked for one, and was told of it
    TelnetLogin m_telnetLogin;
    std::shared_ptr<Timers> m_timers;
    MomentTimer m_loginTimer;  // the Telnet login's next moment
    int m_obsHellos = 0;      // OBS Hello messages on this connection; only the first is answered
    Telnet::Refusals m_refusals;  // of this connection
    std::shared_ptr<ConsolePasswords> m_passwords;
    std::optional<std::string> m_password;          // as taken for the current connection
    bool m_secretsPending = false;                  // a read is under way
    std::uint64_t m_secretsRead = 0;                // counts reads: an answer for an earlier one is dropped
    std::deque<std::vector<std::uint8_t>> m_unread;  // received while the password was being read
    std::size_t m_unreadBytes = 0;                   // in m_unread
    std::size_t m_unreadLeftOut = 0;                 // received meanwhile past the limits, dropped
    QTimer m_keepalive;
    std::vector<std::uint8_t> m_keepaliveBytes;
    std::uint32_t m_viscaSequence = 0;
    std::list<PendingSend> m_sends;  // in the order they were sent
    std::uint64_t m_nextSend = 0;
};
