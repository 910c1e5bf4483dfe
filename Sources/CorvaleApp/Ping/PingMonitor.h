#pragma once
// The pinger: one ping loop per device of the active ping list, driven only through update(). Every
// loop pings its host with the system's ping tool about once a second, off the main thread, and
// publishes the outcome, the last 30 answered-or-not results and the time of the last answer.
#include <QObject>
#include <QThreadPool>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Ping/Ping.h"

class PingMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t historyLength = 30;
    // A moment of the clock that paces the loops (monotonic: the wall clock stepping does not move it).
    using Time = std::chrono::steady_clock::time_point;

    // What the last pings of one device gave.
    struct State {
        std::optional<PingOutcome> outcome;  // absent until the first ping completes
        std::vector<bool> history;           // oldest first, answered or not, at most historyLength
        // On the pacing clock, so that the time since it counts on however the wall clock is set.
        std::optional<Time> lastReply;
        bool operator==(const State&) const = default;
    };

    // One running loop: the trimmed host it pings, and a number that is new for every loop started.
    struct Loop {
        std::string host;
        std::uint64_t serial = 0;
        bool operator==(const Loop&) const = default;
    };

    // The ping tool and the form of its command line and output.
    struct Tool {
        std::string path;
        bool linuxForm = true;
    };

    // What paces the loops: a monotonic clock and a one-shot timer that runs its action on the main
    // thread. Left empty, the steady clock and Qt's timers; tests hand in a clock they move by hand.
    struct Clock {
        std::function<Time()> now;
        std::function<void(std::chrono::milliseconds, std::function<void()>)> after;
    };

    // The pace of the loops: a ping every `period`, and never less than `minimumPause` between the end
    // of one and the start of the next. Tests shorten both.
    struct Pace {
        std::chrono::milliseconds period{1000};
        std::chrono::milliseconds minimumPause{100};
        int waitMs = 800;
        Clock clock;
    };

    explicit PingMonitor(QObject* parent = nullptr) : PingMonitor(Pace{}, parent) {}
    PingMonitor(Pace pace, QObject* parent = nullptr);
    ~PingMonitor() override;

    // Makes the running loops match the targets: a target whose trimmed host is unchanged keeps its loop
    // and state; a new target or a changed host gets a fresh state and a new loop; a target no longer
    // listed, or whose host is now empty, is stopped and its state dropped. The first of two targets
    // with one identifier wins.
    void update(const std::vector<PingTarget>& targets);

    // Blocks until every ping already started has ended and posted its outcome (which a stopped loop
    // then drops). For tests and shutdown.
    void waitForPingsInFlight() { m_workers.waitForDone(); }

    // One entry per running loop.
    const std::map<Uuid, State>& states() const { return m_states; }
    const std::map<Uuid, Loop>& loops() const { return m_loops; }
    // Now on the pacing clock: the moment to measure a state's lastReply from.
    Time now() const { return m_pace.clock.now(); }

    // One echo request to the host, waiting at most waitMs for the answer. Blocks its caller, so it is
    // called from worker threads only. A tool that cannot be started gives `unresolved`. With Linux's
    // tool, only an interface that exists on this system is bound: the simulated Mac's names do not.
    static PingOutcome ping(const std::string& host, int waitMs, const std::optional<std::string>& boundTo);

    // The tool every ping runs: the Mac's own, or iputils' on Linux; VANTREL_PING_TOOL (with
    // VANTREL_PING_FORM "mac" or "linux") overrides it.
    static Tool tool();
    static void setTool(const Tool& tool);

signals:
    // Entries of states() came or went: a loop started or stopped.
    void statesChanged();
    // A ping's outcome was published into one target's entry. Kept apart from statesChanged so that a
    // view redraws one row per result, not every row.
    void stateChanged(const Uuid& id);

private:
    void start(const Uuid& id, const std::string& host);
    void stop(const Uuid& id);
    void pingOnce(const Uuid& id, std::uint64_t serial);
    void publish(const Uuid& id, std::uint64_t serial, PingOutcome outcome, Time began);
    bool current(const Uuid& id, std::uint64_t serial) const;

    Pace m_pace;
    std::map<Uuid, State> m_states;
    std::map<Uuid, Loop> m_loops;
    std::uint64_t m_nextSerial = 1;
    // Each ping blocks a worker for up to its wait; a pool of its own keeps a long list from starving
    // the application's shared pool.
    QThreadPool m_workers;
};
