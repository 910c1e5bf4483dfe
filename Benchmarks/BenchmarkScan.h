#pragma once
// What the scan window's benchmarks share: switches that know nothing, and a meter of the main thread's
// longest stall.
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

#include "Scanner/ScanSwitches.h"

class NoSwitches : public ScanSwitches {
public:
    SwitchPortLookup::Maps maps() const override { return {}; }
    UniFiState unifi() const override { return {}; }
    std::optional<std::chrono::milliseconds> netgearMapAge() const override { return std::nullopt; }
    std::vector<ScanRowMenu::SavedSwitch> netgearSwitches() const override { return {}; }
    std::vector<ScanRowMenu::SavedSwitch> luminexSwitches() const override { return {}; }
    void unifiConnect() override {}
    void unifiLoadCurrent() override {}
    void unifiRefreshPorts() override {}
    void netgearRefreshAll() override {}
    void startLuminexPolling() override {}
    void stopLuminexPolling() override {}
    void unifiPowerCycle(const std::string&, const std::string&, long long) override {}
    void netgearPowerCycle(const std::string&, long long) override {}
    void luminexPowerCycle(const std::string&, long long) override {}
};

// The longest gap between two turns of a 1 ms timer while it runs, in ms: how long the main thread was
// held at most.
class StallMeter {
public:
    StallMeter() {
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, double(now - m_last) / 1e6);
            m_last = now;
        });
        m_clock.start();
        m_ticker.start();
    }
    double longestMs() const { return m_longest; }

private:
    QElapsedTimer m_clock;
    QTimer m_ticker;
    double m_longest = 0;
    qint64 m_last = 0;
};
