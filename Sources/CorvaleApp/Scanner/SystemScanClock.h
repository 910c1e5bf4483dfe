#pragma once
// The real clock of the scan engine: system time, the steady clock, and Qt timers on the main thread.
#include <QTimer>

#include <map>
#include <memory>

#include "Scanner/ScanClock.h"

class SystemScanClock : public ScanClock {
public:
    SystemScanClock() = default;
    SystemScanClock(const SystemScanClock&) = delete;
    SystemScanClock& operator=(const SystemScanClock&) = delete;
    ~SystemScanClock() override;

    Time now() const override;
    double monotonic() const override;
    Handle schedule(double seconds, std::function<void()> action) override;
    void cancel(Handle handle) override;

private:
    std::map<Handle, QTimer*> m_timers;
    Handle m_next = 1;
};
