#pragma once
// Per-interface traffic sampling. It runs its own one-second timer from construction for the whole run;
// reading the interface counters is not wired up yet, so a tick only counts.
#include <QObject>
#include <QTimer>

#include <chrono>

class TrafficMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds interval{1000};

    explicit TrafficMonitor(QObject* parent = nullptr);

    bool isSampling() const { return m_timer.isActive(); }
    std::chrono::milliseconds samplingInterval() const { return m_timer.intervalAsDuration(); }
    int samples() const { return m_samples; }

signals:
    void sampled();

private:
    void sample();

    QTimer m_timer;
    int m_samples = 0;
};
