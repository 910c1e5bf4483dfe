#pragma once
// Per-interface traffic, sampled once a second for the whole run: each reading of the interface counters
// is taken off the main thread and applied on it, giving rates, a one-minute history and the errors
// added over the last minute. A tick that finds a reading still running is dropped, never queued, so a
// slow tool stretches the interval instead of piling up runs.
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <functional>

#include "Interfaces/TrafficSampler.h"

class TrafficMonitor : public QObject {
    Q_OBJECT
public:
    using Reading = TrafficSampler::Reading;

    struct Options {
        // Blocks while it reads; runs on a worker thread. Default: readAll().
        std::function<Reading()> read;
        // Seconds on a clock that never goes back. Default: the steady clock.
        std::function<double()> now;
        std::chrono::milliseconds interval{1000};
        // Without the timer, ticks come only from tick() (tests drive them).
        bool timer = true;
    };

    explicit TrafficMonitor(QObject* parent = nullptr);
    explicit TrafficMonitor(Options options, QObject* parent = nullptr);
    // Waits for a reading in flight: its result is for this object only.
    ~TrafficMonitor() override;

    // The network statistics tool's interface table, through the tool table. Link speeds are not part of
    // it: they come from the interface details where the platform gives none here.
    static Reading readAll();

    const Reading& counters() const { return m_sampler.counters(); }
    const std::map<std::string, TrafficHistory>& history() const { return m_sampler.history(); }
    const std::map<std::string, std::uint64_t>& recentErrors() const { return m_sampler.recentErrors(); }
    bool sampling() const { return m_sampling; }

    // What the timer does each interval: starts a reading unless one is running. True when one started.
    bool tick();

signals:
    // A reading has been applied (every interval while readings succeed or fail).
    void updated();

private:
    void apply(const Reading& reading);

    Options m_options;
    TrafficSampler m_sampler;
    QThreadPool m_pool;
    QTimer m_timer;
    bool m_sampling = false;
};
