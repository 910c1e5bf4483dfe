#pragma once
// The application's one connection to a Q-SYS Core over Q-SYS Remote Control (JSON-RPC 2.0 on TCP 1710,
// each message ended by a zero byte): it learns the engine status and the named components, reads the
// controls of the one component selected, keeps them current through one change group that the Core polls
// by itself, and writes control values. Logons use the user stored under "qsys.user.<host>" and the
// password of the host: the one typed, or the keychain's, kept for the run (a connect reads the keychain
// only while none is known, and a refused logon forgets it). Lives on the main thread.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Audio/QSYS.h"
#include "Net/CurrentLink.h"
#include "Platform/DevicePassword.h"
#include "Platform/Timers.h"

class QSYSClient : public QObject {
    Q_OBJECT
public:
    struct Status {
        enum class Kind { failed, idle, connecting, connected, needsLogin };
        Kind kind = Kind::idle;
        QString message;  // failed only: shown to the user
        bool operator==(const Status&) const = default;
        static Status failed(const QString& message) { return {Kind::failed, message}; }
        static Status idle() { return {}; }
        static Status connecting() { return {Kind::connecting, {}}; }
        static Status connected() { return {Kind::connected, {}}; }
        static Status needsLogin() { return {Kind::needsLogin, {}}; }
    };

    struct Options {
        std::shared_ptr<Timers> timers;  // none: the event loop's
        quint16 port = QSYS::port;
        // Linux waits about two minutes on a silent host before it reports a failed connect.
        std::chrono::milliseconds connectTimeout{5000};
        std::size_t frameLimit = QSYS::Framer::defaultLimit;
    };

    static constexpr std::chrono::milliseconds keepAliveInterval{30000};
    // From a selection to the set-up of its change group, time for the controls to arrive.
    static constexpr std::chrono::milliseconds groupDelay{400};
    static constexpr double pollRate = 0.2;
    static constexpr qint64 readLimit = 1024 * 1024;
    static inline const QString closedText = QStringLiteral("The Core closed the connection.");

    explicit QSYSClient(QObject* parent = nullptr);
    explicit QSYSClient(Options options, QObject* parent = nullptr);
    ~QSYSClient() override;

    // The user-defaults key of a Core's user name.
    static QString userKey(const QString& host) { return QStringLiteral("qsys.user.") + host; }

    const Status& status() const { return m_status; }
    const QSYS::Status& engine() const { return m_engine; }
    const std::vector<QSYS::Component>& components() const { return m_components; }
    const std::optional<std::string>& selected() const { return m_selected; }
    const std::vector<QSYS::Control>& controls() const { return m_controls; }
    const std::optional<std::string>& lastError() const { return m_lastError; }
    // The host of the last connect, exactly as passed.
    const QString& host() const { return m_host; }
    bool hasConnection() const { return bool(m_link); }
    // Requests sent with an id whose reply has not come (also those of earlier connections).
    std::size_t pendingReplies() const { return m_pending.size(); }
    // Received bytes of a message not yet ended.
    std::size_t heldBytes() const { return m_framer.pending(); }

    // Ends any connection and opens a new one to the host (a name or an address), as typed.
    void connectTo(const QString& host);
    // Ends the connection; lists, selection and engine status stay.
    void disconnect();
    // Stores the user and password (an empty password removes the stored one) for the current host and
    // connects again, which logs on with them whatever the keychain makes of the password.
    void logIn(const QString& user, const QString& password);
    // The keychain would not keep the password given last: it works only until Vantrel quits.
    bool passwordNotKept() const { return m_password.notKept(); }
    // Shows that component's controls (none: no selection) and follows them through the change group.
    void select(const std::optional<std::string>& component);
    // Writes a value to a control of the selected component and takes it locally at once. A Boolean
    // control gets true for any number but 0; a number JSON cannot carry (NaN, an infinity) for any other
    // control is neither sent nor kept.
    void set(const QSYS::Control& control, double value);
    // Fires a control of the selected component.
    void trigger(const QSYS::Control& control);

    // Every block of bytes received on the connection comes through here.
    void handleBytes(const QByteArray& bytes);

signals:
    void statusChanged();
    void engineChanged();
    void componentsChanged();
    void selectedChanged();
    void controlsChanged();
    void lastErrorChanged();
    void passwordNotKeptChanged();

private:
    struct Pending {
        std::string method;
        std::optional<std::string> component;  // the component a controls request asked for
    };

    void ready(std::uint64_t generation);
    void sendOpening(std::uint64_t generation, const std::optional<std::string>& password);
    void call(const QSYS::Call& request, std::optional<std::string> component = std::nullopt);
    void handle(const nlohmann::json& message);
    void applyChanges(const nlohmann::json& result);
    void setUpGroup(const std::string& component);
    void scheduleKeepAlive();
    void linkStateChanged(StreamLink::State state);
    void closeLink();
    void setStatus(Status status);
    void setLastError(std::string text);

    Options m_options;
    Status m_status;
    QSYS::Status m_engine;
    std::vector<QSYS::Component> m_components;
    std::optional<std::string> m_selected;
    std::vector<QSYS::Control> m_controls;
    std::optional<std::string> m_lastError;
    QString m_host;
    CurrentLink m_link;
    bool m_linkReady = false;
    // Counts the connections opened, so that an answer of the keychain for an earlier one is dropped.
    std::uint64_t m_generation = 0;
    QSYS::Framer m_framer;
    std::int64_t m_nextID = 10;
    std::map<std::int64_t, Pending> m_pending;
    Timers::Handle m_keepAlive = 0;
    Timers::Handle m_groupTimer = 0;
    DevicePassword m_password;  // of the current host
    bool m_sentLogon = false;   // this connection logged on with a password
};
