#pragma once
// The live connection to one video matrix switcher (AVPro Edge, Atlona, Extron SIS, Kramer P3000, Lightware
// LW3) over TCP, Telnet for the brands that speak it. It answers a text-console login with the set-up's
// user and the password of the host (the one typed, or the keychain's, kept for the run: a connect reads
// the keychain only while none is known, and a refused login forgets it), polls the routing every few
// seconds, asks an Extron for its port names once per connection, and sends routes and preset commands,
// reading the switcher's answers into its state. Command texts and reply reading are the core's; this type
// decides when to send and how the stream is cut into lines. One long-lived client serves the matrix
// panel; it lives on the main thread.
//
// Every timer and the Extron name sequence belong to the connection that started them and end with it, so
// a check left over from one switcher never logs in the next.
//
// The login is judged by TelnetLogin with the switchers' rules. A refusal counts until the switcher has
// answered a command, however late it comes (a fail delay of a second or two is common): a login prompt or
// a refusal line then ends the connection as refused, and polling waits for new login data. A prompt after
// the password counts once nothing more has followed it, so a banner that arrives in pieces ("Last
// login:", then the rest) is no prompt. Commands asked for before the login stands, or while something the
// switcher said is being judged, wait (up to waitingLimit of them) and go out after it; what the switcher
// sent meanwhile is read once the judge has decided. A login prompt after the login stood is the switcher
// logging the session out, and one that goes quiet after the user name has left the login: either way
// the client connects again and logs in, at most once a reconnect delay.
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Console/Telnet.h"
#include "Foundation/LineCutter.h"
#include "Foundation/TelnetLogin.h"
#include "Matrix/MatrixConfig.h"
#include "Matrix/MatrixState.h"
#include "Net/CurrentLink.h"
#include "Platform/DevicePassword.h"
#include "Platform/MomentTimer.h"
#include "Platform/Timers.h"

class MatrixClient : public QObject {
    Q_OBJECT
public:
    using Config = Matrix::Config;

    struct Status {
        enum class Kind { needsLogin, failed, idle, connecting, connected };
        Kind kind = Kind::idle;
        QString message;  // needsLogin and failed: shown to the user
        bool operator==(const Status&) const = default;
    };

    struct Options {
        std::shared_ptr<Timers> timers;  // none: the event loop's
        std::chrono::milliseconds lightwareProbe{1500};  // no outputs known this long after a poll: V1 tree
        std::chrono::milliseconds nameGap{120};          // between Extron name queries
        std::chrono::milliseconds routeSettle{400};      // from a route to the poll that reads it back
        std::chrono::milliseconds recallSettle{500};     // from a preset recall to the poll that reads it back
        std::chrono::milliseconds pollInterval{3000};
        std::chrono::milliseconds connectTimeout{5000};
        std::chrono::milliseconds reconnectDelay{3000};  // from one connection's start to the next after a log-out
    };

    // Commands kept while the login is pending or being judged.
    static constexpr std::size_t waitingLimit = 1024;
    static inline const QString rejectedText = QStringLiteral("Login rejected \u2014 check the user and password.");
    static inline const QString closedText = QStringLiteral("Connection closed.");
    static inline const std::string tooManyWaitingText =
        "Too many commands are waiting for the login \u2014 this one was not sent.";

    explicit MatrixClient(QObject* parent = nullptr);
    explicit MatrixClient(Options options, QObject* parent = nullptr);
    ~MatrixClient() override;

    // The set-up of the last connect; kept by disconnect(). The panel writes it when the user renames a
    // port or picks an input count; that takes effect without reconnecting.
    const std::optional<Config>& config() const { return m_config; }
    void setConfig(Config config);
    const Status& status() const { return m_status; }
    const Matrix::State& state() const { return m_state; }

    // Drops any connection and opens one to the set-up's host (":port" or the brand's port) with a fresh state.
    void connectTo(const Config& config);
    // Ends polling and the connection; the status becomes idle, the set-up and the state stay.
    void disconnect();
    // Keeps the user in a copy of the set-up and connects with the copy, answering with the password at
    // once; the password is stored for the host (an empty one removes the stored one). Nothing without a
    // set-up.
    void setLogin(const std::string& user, const std::string& password);
    // The keychain would not keep the password given last: it works only until Vantrel quits.
    bool passwordNotKept() const { return m_password.notKept(); }
    // Sends the route and shows it at once; the routing is read back shortly after.
    void route(std::int64_t input, std::int64_t output);
    // Recall reads the routing back shortly after; store does not. Nothing for a brand without presets.
    void recall(std::int64_t preset);
    void save(std::int64_t preset);

    // The user's label, else the switcher's name, else "Input n" / "Output n".
    std::string inputName(std::int64_t input) const;
    std::string outputName(std::int64_t output) const;
    // The inputs to show: the largest of the picked count, the reported inputs, the reported outputs when no
    // count is picked, and 1.
    std::int64_t inputs() const;
    // The password of the set-up's host (known this run, else the keychain's), or the empty text; answered
    // on the main thread.
    void readPassword(std::function<void(std::string)> done);

    // Seen by tests.
    bool hasConnection() const { return bool(m_link); }
    bool linkReady() const { return m_linkUp; }
    bool loggedIn() const { return m_login.loggedIn(); }
    bool sentUser() const { return m_login.credentialsSent(); }
    // A prompt that came after the password waits to see whether more follows.
    bool judgingPrompt() const { return m_login.state() == TelnetLogin::State::settling; }
    // The judge of the current connection's login.
    const TelnetLogin& login() const { return m_login; }
    std::size_t waiting() const { return m_waiting.size(); }
    bool polling() const { return m_pollTimer != 0; }
    bool namesFetched() const { return m_namesFetched; }
    const std::deque<Matrix::PendingName>& pendingNames() const { return m_pendingNames; }
    std::size_t buffered() const { return m_cutter.pending(); }

    // Every chunk received on the current connection comes through here.
    void handleBytes(const QByteArray& bytes);

signals:
    void changed();

private:
    void open();
    void closeLink();
    void linkState(int state);
    void followHost();
    bool readLine(const std::string& line, bool tell);
    void follow(const TelnetLogin::Step& step);
    void readHeld();
    bool readData(const std::string& data);
    void reject();
    void reconnect();
    void ready();
    void pollTick(std::uint64_t connection);
    void refresh();
    void sendNames(std::uint64_t connection, std::shared_ptr<std::vector<std::string>> texts, std::size_t next);
    void later(std::chrono::milliseconds delay, std::function<void()> action);
    // False when the text could not even wait for the login: too many wait already (said in the state).
    bool send(const std::string& text);
    void answer(const std::string& text);  // a login answer or a negotiation reply: written in any case
    void setStatus(Status status);

    Options m_options;
    std::optional<Config> m_config;
    Status m_status;
    Matrix::State m_state;

    CurrentLink m_link;
    bool m_linkUp = false;  // the current link reached the connected state
    std::chrono::milliseconds m_openedAt{0};  // when the current connection was asked for
    Timers::Handle m_reconnectTimer = 0;
    // Counts connections (and disconnects), so that a timer can tell whether its connection still stands.
    std::uint64_t m_connection = 0;
    LineCutter m_cutter{"\r\n"};
    Telnet::Refusals m_refusals;  // of this connection
    TelnetLogin m_login;
    MomentTimer m_loginTimer;  // the judge's next moment
    bool m_announced = false;         // the connection's login has been shown
    // Received after a prompt or refusal words that are being judged, held unread until they are.
    std::string m_held;
    std::vector<std::string> m_waiting;  // commands that wait for the login
    std::optional<std::string> m_promptAnswer;  // the password this connection answers with
    Timers::Handle m_pollTimer = 0;
    std::deque<Matrix::PendingName> m_pendingNames;
    bool m_namesFetched = false;
    DevicePassword m_password;  // of the set-up's host
};
