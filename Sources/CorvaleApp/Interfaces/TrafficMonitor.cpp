#include "Interfaces/TrafficMonitor.h"

TrafficMonitor::TrafficMonitor(QObject* parent) : QObject(parent) {
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &TrafficMonitor::sample);
    m_timer.start();
}

void TrafficMonitor::sample() {
    // The counters of "/usr/sbin/netstat -ibn" are read here once the tool runner is wired in.
    ++m_samples;
    emit sampled();
}
