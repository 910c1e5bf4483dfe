#pragma once
// The live link to one saved power controller. Telnet brands keep one session (logged in automatically
// with the saved user and password, one command in flight at a time); the HTTP brands send one request per
// read or switch, with Basic authorization, over HTTP or HTTPS (the certificate trusted on first use).
// Once started it polls every few seconds until stopped. The password is the one typed this run, or the
// keychain's, read when the client starts and again only after the controller refused it, never by a
// poll. The Telnet login is judged by TelnetLogin with the power controllers' rules: one password goes out
// per connection; a refusal counts until the controller has answered a command, however late it comes (a
// fail delay of a second or two is common), and a refused login is not tried again until new login data;
// a controller that logs the session out back to its login prompt, or goes quiet after the user name, is
// connected again at the next poll, and no command is ever typed at a login prompt. An HTTP poll ends at
// the first refusal. Lives on the main thread.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Console/Telnet.h"
#include "Foundation/TelnetLogin.h"
#include "Net/CurrentLink.h"
#include "Platform/DevicePassword.h"
#include "Platform/MomentTimer.h"
#include "Platform/Timers.h"
#include "Power/PowerTraits.h"
#include "Power/PowerConfig.h"

class QNetworkAccessManager;

class PowerClient : public QObject {
    Q_OBJECT
public:
    struct Status {
        enum class Kind { needsLogin, failed, connecting, connected };
        Kind kind = Kind::connecting;
        QString message;  // of needsLogin and failed
        bool operator==(const Status&) const = default;
    };

    struct Options {
        std::shared_ptr<Timers> timers;  // default: the event loop's
        std::chrono::milliseconds pollInterval{5000};
        std::chrono::milliseconds replyTimeout{4000};
        std::chrono::milliseconds actionSettle{1000};   // from an outlet action to the poll that reads it back
        std::chrono::milliseconds httpTimeout{4000};
        QNetworkAccessManager* network = nullptr;       // none: the application's shared one
    };

    // Received session text kept while waiting for a prompt or a reply's end.
    static constexpr std::size_t textLimit = 64 * 1024;
    static constexpr qint64 bodyLimit = 64 * 1024;
    static inline const QString pinStore = QStringLiteral("powerCertPins");
    static inline const QString rejectedText = QStringLiteral("Login rejected \u2014 check the user and password.");
    static inline const QString closedText = QStringLiteral("Connection closed");
    static inline const QString certificateChangedText = QStringLiteral(
        "This PDU's HTTPS certificate changed since you first connected. If it was replaced, remove it and add it again.");

    explicit PowerClient(Power::Config config, QObject* parent = nullptr);
    PowerClient(Power::Config config, Options options, QObject* parent = nullptr);
    ~PowerClient() override;

    const Power::Config& config() const { return m_config; }
    QString id() const { return m_id; }
    const Status& status() const { return m_status; }
    const std::vector<Power::Outlet>& outlets() const { return m_outlets; }
    const std::string& model() const { return m_model; }
    const std::optional<std::string>& lastAction() const { return m_lastAction; }
    bool started() const { return m_wanted; }
    // The keychain would not keep the login given last: it works until Vantrel quits.
    bool loginNotKept() const { return m_password.notKept(); }
    bool hasSession() const { return bool(m_link); }
    bool loggedIn() const { return m_login.loggedIn(); }
    // The judge of the current session's login.
    const TelnetLogin& login() const { return m_login; }
    bool awaitingReply() const { return m_current.has_value(); }
    std::size_t queued() const { return m_queue.size(); }
    std::size_t heldText() const { return m_text.size(); }

    // Takes effect at the next request.
    void setHTTPS(bool https);
    // Polls now and then every few seconds; nothing for a client already started. Starting again after
    // a stop is a new connection: the password is looked up afresh and a login refused before is tried.
    void start();
    // Ends polling and the session; status, outlets, the queue and a command in flight stay.
    void stop();
    // One poll; `done` runs when all its requests have ended.
    void refresh(std::function<void()> done = {});
    // Uses the user (in the config) and the password from now on, stores the password (an empty one
    // removes it), drops the session and polls afresh. `loginNotKept` then tells whether the keychain kept it.
    void setLogin(const std::string& user, const std::string& password);
    // Switches or power-cycles one outlet; returns at once.
    void act(Power::Action action, int outlet);
    // Forgets the HTTPS certificate trusted for this controller.
    void forgetCertificate();
    QString pinKey() const { return QStringLiteral("power:") + QString::fromStdString(m_config.host); }

    // Received bytes of the current session.
    void handleBytes(const QByteArray& bytes);

signals:
    void changed();

private:
    struct Reply {
        std::optional<std::string> text;
        bool written = false;  // the command went out
    };
    using Completion = std::function<void(Reply)>;
    struct Command {
        std::string text;
        Completion done;
        bool written = false;
        std::uint64_t serial = 0;
    };

    void withPassword(std::function<void()> next);
    std::string currentPassword() const;
    void refused();
    void poll(std::function<void()> done);
    void pollWattBox(std::function<void()> done);
    void pollRaritan(std::function<void()> done);
    void readRaritanStates(std::size_t position, std::size_t count, std::function<void()> done);
    void setStatesByNumber(const std::map<int, bool>& states);
    void pollCycle(std::uint64_t generation);

    void openTelnet();
    void resetLogin();
    void linkStateChanged(StreamLink::State state);
    void follow(const TelnetLogin::Step& step);
    bool replyComplete() const;
    void reject();
    void write(const std::string& text);
    void run(const std::string& command, Completion done);
    void pump();
    void finishCurrent(std::optional<std::string> text);
    void fail(const QString& message);
    void http(const std::string& path, std::optional<std::string> body,
              std::function<void(std::optional<QByteArray>)> done);

    void setStatus(Status status);
    void actionSent(Power::Action action, int outlet, const std::string& label);
    void settleThenRefresh();

    Power::Config m_config;
    QString m_id;
    Options m_options;
    Status m_status;
    std::vector<Power::Outlet> m_outlets;
    std::string m_model;
    std::optional<std::string> m_lastAction;
    DevicePassword m_password;
    bool m_passwordLookedUp = false;  // since the start, the last login change or the last refusal
    std::uint64_t m_loginGeneration = 0;  // counts login changes, so that a late refusal of older data is set aside

    CurrentLink m_link;
    std::uint64_t m_connection = 0;  // counts sessions, so that a late check finds its own
    std::string m_text;
    std::string m_textCarry;  // the start of a character the last chunk cut, for the next one
    Telnet::Refusals m_refusals;  // of this session
    TelnetLogin m_login;
    MomentTimer m_loginTimer;  // the judge's next moment
    bool m_announced = false;         // the session's login has been shown
    std::deque<Command> m_queue;
    std::optional<Command> m_current;
    std::uint64_t m_serial = 0;

    bool m_wanted = false;
    std::uint64_t m_pollGeneration = 0;
    Timers::Handle m_pollTimer = 0;
};
