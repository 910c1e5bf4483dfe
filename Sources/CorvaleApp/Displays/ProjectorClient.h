#pragma once
// One PJLink conversation with one projector over TCP: the greeting is answered (with the password
// prefix when the projector asks for one), queued commands go out one at a time, each reply line is read
// into the published state, the changing state is polled every few seconds, and a lost connection is
// opened again: at once only when the projector closed it idle, at most once a reconnect delay, otherwise
// after the delay. The password is the one typed on the card or found in the keychain, kept for the run
// (DevicePassword): reconnects and polls never go back to the keychain. Lives on the main thread.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "Displays/PJLinkState.h"
#include "Net/CurrentLink.h"
#include "Platform/DevicePassword.h"
#include "Platform/Timers.h"

class ProjectorClient : public QObject {
    Q_OBJECT
public:
    struct Status {
        enum class Kind { failed, connecting, connected, needsPassword };
        Kind kind = Kind::connecting;
        QString message;  // the network error of `failed`
        bool operator==(const Status&) const = default;
    };

    struct Options {
        std::shared_ptr<Timers> timers;  // default: the event loop's
        std::uint16_t port = 4352;
        std::chrono::milliseconds pollInterval{5000};
        std::chrono::milliseconds replyTimeout{5000};
        std::chrono::milliseconds reconnectDelay{4000};
    };

    static constexpr qsizetype readSize = 4096;
    // PJLink lines stay under 140 bytes; a longer one is dropped up to its line end.
    static constexpr std::size_t lineLimit = 4096;
    static inline const QString closedText = QStringLiteral("The projector closed the connection.");

    explicit ProjectorClient(QString host, QObject* parent = nullptr);
    ProjectorClient(QString host, Options options, QObject* parent = nullptr);
    ~ProjectorClient() override;

    const QString& host() const { return m_host; }
    QString id() const { return m_host; }
    const Status& status() const { return m_status; }
    const PJLink::State& state() const { return m_state; }
    bool started() const { return m_wanted; }
    bool hasConnection() const { return bool(m_link); }
    bool awaitingReply() const { return m_inFlight.has_value(); }
    const std::deque<std::string>& queue() const { return m_queue; }

    // Connects and keeps connected, polling; nothing for a client already started.
    void start();
    // Ends the connection and every timer; status, state and the queue stay.
    void stop();
    // Queues a command body ("POWR 1") and reads power, mutes and input back after it.
    void send(const std::string& body);
    // Connects again with the password at once, and stores it for this host (an empty one removes it).
    void setPassword(const std::string& password);
    // The keychain would not keep the password typed last: it works only until Vantrel quits.
    bool passwordNotKept() const { return m_password.notKept(); }

    // Received bytes of the current connection.
    void handleBytes(const QByteArray& bytes);

signals:
    void statusChanged();
    void stateChanged();
    void passwordNotKeptChanged();

private:
    void open();
    void linkStateChanged(StreamLink::State state);
    void dropped(const QString& message);
    void peerClosed();
    void setStatus(Status status);
    void drain();
    void handleLine(const std::string& line);
    void greet(const std::string& line);
    // The projector refused the password, or wants one: no retrying until the user gives one.
    void refused();
    void greeted(const std::string& prefix);
    void pump();
    void pollTick();
    void reconnectLater();
    void enqueueOnce(const std::string& body);

    QString m_host;
    Options m_options;
    Status m_status;
    PJLink::State m_state;
    CurrentLink m_link;
    std::uint64_t m_connection = 0;  // counts connections, so a late answer finds its own
    std::string m_buffer;
    bool m_discarding = false;       // dropping a line past the limit, up to its end
    bool m_greeted = false;
    bool m_answered = false;         // a command of the current connection got its reply (so it was greeted)
    std::string m_authPrefix;
    std::deque<std::string> m_queue;
    std::optional<std::string> m_inFlight;
    std::optional<std::string> m_retried;  // put back when its connection ended unanswered; no answer since
    // The information and poll queries answered and not yet due again (the poll ones until the next poll
    // tick): a greeting queues only the others.
    std::set<std::string> m_read;
    bool m_wanted = false;
    Timers::Handle m_poll = 0;
    Timers::Handle m_reconnect = 0;
    Timers::Handle m_timeout = 0;
    Timers::Handle m_reopened = 0;  // runs for the reconnect delay after a connection opened again at once
    DevicePassword m_password;
};
