#include <gtest/gtest.h>

#include <QSignalSpy>

#include "Ping/PingMonitor.h"

namespace {

PingTarget target(const Uuid& id, std::string host, std::string name = "Device") {
    return PingTarget{id, std::move(name), std::move(host)};
}

class PingMonitorTest : public ::testing::Test {
protected:
    PingMonitor monitor;
    const Uuid a = Uuid::random();
    const Uuid b = Uuid::random();
    const Uuid c = Uuid::random();

    std::uint64_t serial(const Uuid& id) const { return monitor.loops().at(id).serial; }
};

TEST_F(PingMonitorTest, StartsEmpty) {
    EXPECT_TRUE(monitor.states().empty());
    EXPECT_TRUE(monitor.loops().empty());
}

TEST_F(PingMonitorTest, NewTargetsGetAFreshStateAndALoop) {
    QSignalSpy spy(&monitor, &PingMonitor::statesChanged);
    monitor.update({target(a, " 10.0.0.1\t"), target(b, "console.local")});
    ASSERT_EQ(monitor.loops().size(), 2u);
    EXPECT_EQ(monitor.loops().at(a).host, "10.0.0.1");
    EXPECT_EQ(monitor.loops().at(b).host, "console.local");
    EXPECT_EQ(monitor.states().at(a), PingMonitor::State{});
    EXPECT_NE(serial(a), serial(b));
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(PingMonitorTest, UnchangedTrimmedHostKeepsItsLoop) {
    monitor.update({target(a, " 10.0.0.1 "), target(b, "10.0.0.2")});
    const auto loopA = serial(a);
    const auto loopB = serial(b);
    QSignalSpy spy(&monitor, &PingMonitor::statesChanged);

    // Renamed, reordered, and the spaces edited away: the same loops go on.
    monitor.update({target(b, "10.0.0.2", "Renamed"), target(a, "10.0.0.1")});
    EXPECT_EQ(serial(a), loopA);
    EXPECT_EQ(serial(b), loopB);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(PingMonitorTest, ChangedHostRestartsTheLoop) {
    monitor.update({target(a, "10.0.0.1"), target(b, "10.0.0.2")});
    const auto loopA = serial(a);
    const auto loopB = serial(b);
    monitor.update({target(a, "10.0.0.9"), target(b, "10.0.0.2")});
    EXPECT_NE(serial(a), loopA);
    EXPECT_EQ(monitor.loops().at(a).host, "10.0.0.9");
    EXPECT_EQ(monitor.states().at(a), PingMonitor::State{});
    EXPECT_EQ(serial(b), loopB);

    // Line breaks are not trimmed: a host with one is another host.
    monitor.update({target(a, "10.0.0.9\n"), target(b, "10.0.0.2")});
    EXPECT_EQ(monitor.loops().at(a).host, "10.0.0.9\n");
}

TEST_F(PingMonitorTest, EmptyHostsAreNotPinged) {
    monitor.update({target(a, "10.0.0.1"), target(b, "")});
    EXPECT_EQ(monitor.loops().size(), 1u);
    EXPECT_FALSE(monitor.states().contains(b));

    // A host edited to blanks stops its loop and starts none.
    monitor.update({target(a, " \t "), target(b, "")});
    EXPECT_TRUE(monitor.loops().empty());
    EXPECT_TRUE(monitor.states().empty());
}

TEST_F(PingMonitorTest, RemovedTargetsStop) {
    monitor.update({target(a, "10.0.0.1"), target(b, "10.0.0.2"), target(c, "10.0.0.3")});
    monitor.update({target(b, "10.0.0.2")});
    EXPECT_EQ(monitor.loops().size(), 1u);
    EXPECT_TRUE(monitor.loops().contains(b));
    EXPECT_EQ(monitor.states().size(), 1u);

    monitor.update({});
    EXPECT_TRUE(monitor.loops().empty());
    EXPECT_TRUE(monitor.states().empty());

    // Coming back later is a new loop.
    monitor.update({target(b, "10.0.0.2")});
    EXPECT_EQ(monitor.loops().size(), 1u);
}

TEST_F(PingMonitorTest, FirstOfTwoTargetsWithOneIdentifierWins) {
    monitor.update({target(a, "10.0.0.1"), target(a, "10.0.0.2")});
    ASSERT_EQ(monitor.loops().size(), 1u);
    EXPECT_EQ(monitor.loops().at(a).host, "10.0.0.1");
    EXPECT_EQ(monitor.states().size(), 1u);

    // The second occurrence changing does not disturb the first's loop.
    const auto loop = serial(a);
    monitor.update({target(a, "10.0.0.1"), target(a, "10.0.0.3")});
    EXPECT_EQ(serial(a), loop);

    // An empty first occurrence wins too: nothing is pinged.
    monitor.update({target(a, ""), target(a, "10.0.0.1")});
    EXPECT_TRUE(monitor.loops().empty());
}

}  // namespace
