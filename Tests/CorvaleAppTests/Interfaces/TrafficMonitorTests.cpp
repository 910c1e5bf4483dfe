// The traffic monitor against the simulated Mac's statistics tool: rates read from counters that advance
// at a set rate, and a slow tool whose runs never overlap (its call log shows each run's wait).
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "Interfaces/TrafficMonitor.h"
#include "Support/MacnetsimHarness.h"
#include "Support/StandInSupport.h"
#include "Support/TestSupport.h"

namespace {

class TrafficMonitorTest : public StandIn {
protected:
    // The stand-in's clock and the monitor's clock move together, so the rate does not depend on how
    // long a run takes.
    void setClock(double seconds) {
        m_now = seconds;
        ::setenv("VANTREL_SIM_NOW", std::to_string(seconds).c_str(), 1);
    }
    TrafficMonitor::Options options() {
        TrafficMonitor::Options o;
        o.now = [this] { return m_now; };
        o.timer = false;
        return o;
    }
    static void waitForReading(TrafficMonitor& monitor) {
        QSignalSpy spy(&monitor, &TrafficMonitor::updated);
        ASSERT_TRUE(spy.wait(20000));
    }
    // The statistics tool's calls in the log: "-ibn" when one starts, "begin"/"end" around a delay.
    std::vector<std::string> netstatEvents() const {
        std::vector<std::string> events;
        for (const auto& call : calls())
            if (call.size() == 2 && call[0] == "netstat") events.push_back(call[1]);
        return events;
    }
    // Every run's wait ends before the next run starts.
    static void expectNoOverlap(const std::vector<std::string>& events) {
        int open = 0;
        for (const auto& e : events) {
            if (e == "begin") ++open;
            if (e == "end") --open;
            ASSERT_LE(open, 1);
            ASSERT_GE(open, 0);
        }
    }

    double m_now = 0;
    ScopedEnv clock{"VANTREL_SIM_NOW", std::nullopt};
};

TEST_F(TrafficMonitorTest, RatesFollowTheStandInsSetRate) {
    setClock(1000);
    ASSERT_EQ(mac.ctl({"rate", "en7", "1250000", "312500.5"}).exitCode, 0);  // 10 Mb/s in, 2.5 Mb/s out
    TrafficMonitor monitor(options());
    waitForReading(monitor);
    ASSERT_TRUE(monitor.counters().contains("en7"));
    EXPECT_TRUE(monitor.history().empty());  // counters only after the first reading
    for (double t : {1001.0, 1002.5, 1003.5}) {
        setClock(t);
        ASSERT_TRUE(monitor.tick());
        waitForReading(monitor);
    }
    const auto& history = monitor.history().at("en7");
    ASSERT_EQ(history.samples().size(), 3u);
    for (const auto& rate : history.samples()) {
        EXPECT_NEAR(rate.rx, 10e6, 10e6 * 0.01);
        EXPECT_NEAR(rate.tx, 2.5e6, 2.5e6 * 0.01);
    }
    EXPECT_EQ(monitor.counters().at("en7").mtu, 1500u);
    EXPECT_EQ(monitor.recentErrors().at("en7"), 0u);
}

TEST_F(TrafficMonitorTest, AFailedReadEmptiesEverythingUntilTheNextGoodOne) {
    setClock(1000);
    TrafficMonitor monitor(options());
    waitForReading(monitor);
    setClock(1001);
    monitor.tick();
    waitForReading(monitor);
    ASSERT_FALSE(monitor.history().empty());
    ASSERT_EQ(mac.ctl({"fail-next", "netstat", "netstat: broken"}).exitCode, 0);
    monitor.tick();
    waitForReading(monitor);
    EXPECT_TRUE(monitor.counters().empty());
    EXPECT_TRUE(monitor.history().empty());
    monitor.tick();
    waitForReading(monitor);
    EXPECT_TRUE(monitor.counters().contains("en7"));
    EXPECT_TRUE(monitor.history().at("en7").samples().empty());  // back afresh: no rate yet
}

TEST_F(TrafficMonitorTest, TicksWhileASlowReadRunsAreDropped) {
    ScopedEnv slow{"VANTREL_SIM_DELAY", std::string("netstat=1.5")};
    mac.clearLog();
    TrafficMonitor monitor(options());  // the first reading starts at once
    QSignalSpy applied(&monitor, &TrafficMonitor::updated);
    // However often the timer fires while the tool is still answering, nothing more starts.
    int dropped = 0;
    while (applied.isEmpty()) {
        if (!monitor.tick()) ++dropped;
        applied.wait(100);
    }
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(netstatEvents(), (std::vector<std::string>{"-ibn", "begin", "end"}));
    EXPECT_TRUE(monitor.tick());
    EXPECT_FALSE(monitor.tick());
    ASSERT_TRUE(applied.wait(20000));
    EXPECT_EQ(netstatEvents(), (std::vector<std::string>{"-ibn", "begin", "end", "-ibn", "begin", "end"}));
}

TEST_F(TrafficMonitorTest, TheOneSecondTimerNeverOverlapsASlowRead) {
    ScopedEnv slow{"VANTREL_SIM_DELAY", std::string("netstat=1.5")};
    mac.clearLog();
    TrafficMonitor::Options o;
    o.interval = std::chrono::milliseconds(1000);
    TrafficMonitor monitor(o);
    QSignalSpy applied(&monitor, &TrafficMonitor::updated);
    ASSERT_TRUE(QTest::qWaitFor([&] { return applied.count() >= 3; }, 30000));
    const auto events = netstatEvents();
    expectNoOverlap(events);
    // One run per reading applied (give or take the one in flight): the ticks in between were dropped.
    const auto runs = std::count(events.begin(), events.end(), "-ibn");
    EXPECT_GE(runs, applied.count());
    EXPECT_LE(runs, applied.count() + 1);
}

}  // namespace
