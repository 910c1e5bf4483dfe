#include "Scanner/SystemScanClock.h"

#include <climits>
#include <cmath>

SystemScanClock::~SystemScanClock() {
    for (auto& [handle, timer] : m_timers) delete timer;
}

ScanClock::Time SystemScanClock::now() const { return std::chrono::system_clock::now(); }

double SystemScanClock::monotonic() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ScanClock::Handle SystemScanClock::schedule(double seconds, std::function<void()> action) {
    // A Qt timer counts in whole milliseconds of an int: longer waits are cut to the longest it can do.
    const double milliseconds = std::isfinite(seconds) ? std::clamp(seconds * 1000.0, 0.0, double(INT_MAX)) : double(INT_MAX);
    const Handle handle = m_next++;
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, handle, action = std::move(action)] {
        const auto it = m_timers.find(handle);
        if (it == m_timers.end()) return;
        it->second->deleteLater();
        m_timers.erase(it);
        action();
    });
    m_timers.emplace(handle, timer);
    timer->start(int(std::lround(milliseconds)));
    return handle;
}

void SystemScanClock::cancel(Handle handle) {
    const auto it = m_timers.find(handle);
    if (it == m_timers.end()) return;
    it->second->stop();
    it->second->deleteLater();
    m_timers.erase(it);
}
