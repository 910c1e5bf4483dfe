#pragma once
// One session with one ATEM switcher at a time over UDP. The client opens the session with the hello,
// takes over the session id the switcher assigns, acknowledges the switcher's datagrams and applies their
// command blocks strictly in packet order to the published state, and is connected once the switcher has
// sent its whole initial state. The panel's commands go out reliably: each data datagram is kept until
// the switcher acknowledges it and resent every 0.1 s, ten times at most. A 0.05 s tick drives the
// resends and two time-outs: silence on an open session restarts it, and an initial state that does not
// arrive in time ends the attempt with a message.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "Video/ATEMPanel.h"
#include "Video/ATEMState.h"

class DatagramLink;
class QTimer;

// The session's numbers, in one place.
namespace ATEMLimits {
inline constexpr std::chrono::milliseconds tickInterval{50};
inline constexpr std::chrono::milliseconds resendAfter{100};   // since a data datagram was last sent
inline constexpr int resends = 10;                             // then the datagram is given up
inline constexpr std::chrono::milliseconds silenceRestart{5000};
inline constexpr std::chrono::milliseconds initialStateWait{4000};
}  // namespace ATEMLimits

class ATEMClient : public QObject {
    Q_OBJECT
public:
    using Status = ATEM::ConnectionStatus;
    using Clock = std::chrono::steady_clock;

    struct Options {
        quint16 port = ATEM::port;
        std::function<Clock::time_point()> now;  // default: the steady clock
        bool runTimer = true;                    // false: the test calls tick() itself
        // Sees every datagram the client sends, before it goes out (tests).
        std::function<void(const QByteArray&)> sending;
    };

    explicit ATEMClient(QObject* parent = nullptr);
    explicit ATEMClient(Options options, QObject* parent = nullptr);
    ~ATEMClient() override;

    // Ends any session, then opens one to `host` (a name or an address, already trimmed).
    void connect(const QString& host);
    // Ends the session; the status becomes idle.
    void disconnect();
    // Sends one command block reliably while connected; otherwise drops it without a word.
    void send(const ATEM::Bytes& block);

    const Status& status() const { return m_status; }
    const ATEM::State& state() const { return m_state; }
    // More of what the switcher sent waits for the next turn of the event loop: a burst is still coming in.
    bool receiving() const;
    const QString& host() const { return m_host; }

    // The seams the socket and the timer use.
    void handleDatagram(const QByteArray& bytes);
    void tick();
    void tick(Clock::time_point now);

    // For tests: the ids of the data datagrams not yet acknowledged, oldest first, and their resends.
    std::vector<std::uint16_t> inFlightIDs() const;
    std::vector<int> inFlightTries() const;
    bool established() const { return m_established; }
    std::uint16_t lastRemote() const { return m_lastRemote; }
    std::uint16_t session() const { return m_session; }

signals:
    void statusChanged();
    // One signal per applied block, and when a session starts or restarts.
    void stateChanged();
    void hostChanged();

private:
    struct InFlight {
        std::uint16_t id = 0;
        QByteArray bytes;
        Clock::time_point sent;
        int tries = 0;
    };

    void setStatus(Status status);
    void restartSession();
    // Stops the tick and closes the connection; the status is left to the caller.
    void endSession();
    void transmit(const QByteArray& bytes);
    void acknowledge(std::uint16_t packetID);
    void stopTimer();
    Clock::time_point now() const { return m_options.now(); }

    Options m_options;
    Status m_status;
    ATEM::State m_state;
    QString m_host;

    DatagramLink* m_link = nullptr;  // the connection of the current session; none while idle
    QTimer* m_timer = nullptr;
    bool m_ticking = false;  // between connect() and the end of the session
    std::uint16_t m_session = 0;
    std::uint16_t m_nextID = 1;
    std::uint16_t m_lastRemote = 0;
    bool m_established = false;
    std::vector<InFlight> m_inFlight;
    Clock::time_point m_lastHeard;
    Clock::time_point m_startedAt;
};
