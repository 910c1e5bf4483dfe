#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>

#include <algorithm>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "Ping/PingMonitor.h"
#include "Ping/PingRow.h"
#include "Support/TestSupport.h"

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

// Pings that really run: a fake ping tool in the Mac's form that answers by host name, and
// iputils' ping against the loopback.
class PingLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const std::string script = R"(#!/bin/sh
for host; do :; done
dir=')" + dir.path().toStdString() + R"('
echo "$host" >> "$dir/calls"
case "$host" in
  quiet.*) echo "PING $host: 56 data bytes"; echo "Request timeout for icmp_seq 0"; exit 2 ;;
  nosuch.*) echo "ping: cannot resolve $host: Unknown host" >&2; exit 68 ;;
  fading.*)
    n=$(grep -c '^fading' "$dir/calls")
    if [ "$n" -le 5 ]; then echo "64 bytes from 10.0.0.9: icmp_seq=0 ttl=64 time=1.5 ms"; exit 0; fi
    echo "Request timeout for icmp_seq 0"; exit 2 ;;
  gate.*)
    touch "$dir/started"
    while [ ! -e "$dir/open" ]; do sleep 0.01; done
    echo "64 bytes from 10.0.0.9: icmp_seq=0 ttl=64 time=9.9 ms"; touch "$dir/finished"; exit 0 ;;
  *) echo "64 bytes from 10.0.0.9: icmp_seq=0 ttl=64 time=0.456 ms"; exit 0 ;;
esac
)";
        ASSERT_TRUE(writeExecutable(fakePath(), script));
        saved = PingMonitor::tool();
        PingMonitor::setTool({fakePath(), false});
    }
    void TearDown() override { PingMonitor::setTool(saved); }

    std::string fakePath() const { return dir.path().toStdString() + "/ping"; }
    bool exists(const char* name) const { return QFile::exists(dir.filePath(name)); }

    // Records every published result as it comes.
    struct Results {
        explicit Results(PingMonitor& monitor) {
            QObject::connect(&monitor, &PingMonitor::stateChanged, &monitor, [this, &monitor](const Uuid& id) {
                ids.push_back(id);
                last = monitor.states().at(id);
                histories.push_back(last.history);
            });
        }
        int count(const Uuid& id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
        bool wait(const Uuid& id, int n) const { return QTest::qWaitFor([&] { return count(id) >= n; }, 30000); }
        std::vector<Uuid> ids;
        PingMonitor::State last;
        std::vector<std::vector<bool>> histories;
    };

    QTemporaryDir dir;
    PingMonitor::Tool saved;
    const Uuid a = Uuid::random();
    const Uuid b = Uuid::random();
    const Uuid c = Uuid::random();
};

// No pause between pings: the tests wait for results, never for the clock.
const PingMonitor::Pace fast{std::chrono::milliseconds(0), std::chrono::milliseconds(0), 800, {}};

TEST_F(PingLoopTest, OutcomesOfEveryKind) {
    PingMonitor monitor(fast);
    Results spy(monitor);
    monitor.update({target(a, "10.0.0.9"), target(b, "quiet.example"), target(c, "nosuch.example")});
    for (const auto& id : {a, b, c}) ASSERT_TRUE(spy.wait(id, 2));
    const auto& states = monitor.states();
    EXPECT_EQ(states.at(a).outcome, PingOutcome::reply(0.456));
    EXPECT_TRUE(states.at(a).lastReply);
    EXPECT_EQ(states.at(b).outcome, PingOutcome::timeout());
    EXPECT_FALSE(states.at(b).lastReply);
    EXPECT_EQ(states.at(c).outcome, PingOutcome::unresolved());
    for (bool answered : states.at(b).history) EXPECT_FALSE(answered);
    for (bool answered : states.at(a).history) EXPECT_TRUE(answered);
}

TEST_F(PingLoopTest, HistoryKeepsTheLast30AndTheLastReply) {
    PingMonitor monitor(fast);
    Results published(monitor);
    monitor.update({target(a, "fading.example")});
    ASSERT_TRUE(published.wait(a, 5));
    ASSERT_TRUE(monitor.states().at(a).lastReply);
    const PingMonitor::Time lastReply = *monitor.states().at(a).lastReply;

    // Five replies, then timeouts: after 36 pings the five replies have left the 30 kept.
    ASSERT_TRUE(published.wait(a, 36));
    const auto state = published.last;
    ASSERT_EQ(state.history.size(), 30u);
    for (bool answered : state.history) EXPECT_FALSE(answered);
    EXPECT_EQ(state.outcome, PingOutcome::timeout());
    EXPECT_EQ(state.lastReply, lastReply);  // kept from the fifth ping

    // On the way, the history grew one result at a time, newest last.
    ASSERT_GE(published.histories.size(), 7u);
    EXPECT_EQ(published.histories[4], std::vector<bool>(5, true));
    EXPECT_EQ(published.histories[6], (std::vector<bool>{true, true, true, true, true, false, false}));
}

// The time since the last reply counts on the monitor's own clock, which the wall clock stepping back an hour
// does not move: the row reads the seconds that passed on it, never a negative count or an hour.
TEST_F(PingLoopTest, TheTimeSinceTheLastReplyCountsOnTheMonitorsClock) {
    PingMonitor::Time clock = PingMonitor::Time(std::chrono::hours(100));
    PingMonitor::Pace pace = fast;
    pace.clock.now = [&clock] { return clock; };
    PingMonitor monitor(pace);
    Results published(monitor);
    monitor.update({target(a, "fading.example")});
    ASSERT_TRUE(published.wait(a, 5));  // the five replies
    ASSERT_EQ(monitor.states().at(a).lastReply, clock);
    clock += std::chrono::milliseconds(12'700);
    const int seen = published.count(a);
    ASSERT_TRUE(published.wait(a, seen + 1));  // a timeout, seen on the moved clock

    PingRow row;
    row.show({target(a, "fading.example"), monitor.states().at(a), false, {}}, monitor.now());
    EXPECT_EQ(row.status()->text(), "No reply · last 12s ago");
}

TEST_F(PingLoopTest, NothingIsPublishedAfterTheLoopStops) {
    PingMonitor monitor(fast);
    Results spy(monitor);
    monitor.update({target(a, "gate.example")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return exists("started"); }, 30000));
    monitor.update({});
    EXPECT_TRUE(monitor.states().empty());

    // The ping in flight ends with a reply, late.
    QFile open(dir.filePath("open"));
    ASSERT_TRUE(open.open(QIODevice::WriteOnly));
    open.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return exists("finished"); }, 30000));
    monitor.waitForPingsInFlight();
    QCoreApplication::processEvents();
    EXPECT_TRUE(spy.ids.empty());
    EXPECT_TRUE(monitor.states().empty());

    // The same target started again begins with an empty history.
    monitor.update({target(a, "10.0.0.9")});
    EXPECT_EQ(monitor.states().at(a), PingMonitor::State{});
}

TEST_F(PingLoopTest, AChangedHostDropsTheOldLoopsLateResult) {
    PingMonitor monitor(fast);
    Results spy(monitor);
    monitor.update({target(a, "gate.example")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return exists("started"); }, 30000));
    monitor.update({target(a, "quiet.example")});
    ASSERT_TRUE(spy.wait(a, 1));
    QFile open(dir.filePath("open"));
    ASSERT_TRUE(open.open(QIODevice::WriteOnly));
    open.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return exists("finished"); }, 30000));
    monitor.waitForPingsInFlight();
    QCoreApplication::processEvents();
    // Only the new host's timeouts made it in: the gate's late reply was dropped.
    for (bool answered : monitor.states().at(a).history) EXPECT_FALSE(answered);
    EXPECT_FALSE(monitor.states().at(a).lastReply);
}

TEST_F(PingLoopTest, APingStartsEverySecondWithATenthOfASecondBetween) {
    // The clock only moves when the test moves it; the timer keeps what it was asked to run.
    using std::chrono::milliseconds;
    std::chrono::steady_clock::time_point now{};
    std::vector<std::pair<milliseconds, std::function<void()>>> timers;
    PingMonitor::Pace pace;  // the real pace: a ping a second, a tenth of a second at least between
    pace.clock.now = [&] { return now; };
    pace.clock.after = [&](milliseconds delay, std::function<void()> action) { timers.emplace_back(delay, std::move(action)); };
    PingMonitor monitor(pace);
    Results published(monitor);

    // Each ping starts at the clock's time and its result is read at the time set after it started;
    // the next one is planned for what is left of the second, or a tenth of a second when nothing is.
    const struct {
        milliseconds took;
        milliseconds pause;
    } cases[] = {{milliseconds(300), milliseconds(700)},
                 {milliseconds(950), milliseconds(100)},
                 {milliseconds(2000), milliseconds(100)}};
    monitor.update({target(a, "10.0.0.9")});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (i > 0) {
            now += timers.back().first;
            timers.back().second();  // the timer fires: the next ping starts
        }
        now += cases[i].took;
        ASSERT_TRUE(published.wait(a, static_cast<int>(i) + 1));
        ASSERT_EQ(timers.size(), i + 1);
        EXPECT_EQ(timers.back().first, cases[i].pause) << i;
    }
    // Stopped, a timer that still fires starts nothing.
    monitor.update({});
    timers.back().second();
    EXPECT_TRUE(monitor.loops().empty());
    EXPECT_EQ(timers.size(), std::size(cases));
}

TEST_F(PingLoopTest, AMissingToolGivesUnresolved) {
    PingMonitor::setTool({dir.path().toStdString() + "/no-such-ping", true});
    EXPECT_EQ(PingMonitor::ping("127.0.0.1", 800, std::nullopt), PingOutcome::unresolved());
    PingMonitor monitor(fast);
    Results spy(monitor);
    monitor.update({target(a, "127.0.0.1")});
    ASSERT_TRUE(spy.wait(a, 2));
    EXPECT_EQ(monitor.states().at(a).outcome, PingOutcome::unresolved());
}

TEST_F(PingLoopTest, LoopbackHostsAnswerTheRealTool) {
    if (!QFile::exists(QString::fromLatin1(Ping::linuxTool))) GTEST_SKIP() << "iputils ping is not installed";
    PingMonitor::setTool({Ping::linuxTool, true});
    PingMonitor monitor(fast);
    Results spy(monitor);
    const std::vector<Uuid> ids{a, b, c};
    monitor.update({target(a, "127.0.0.1"), target(b, " 127.0.0.2"), target(c, "127.0.0.3\t")});
    for (const auto& id : ids) ASSERT_TRUE(spy.wait(id, 2));
    for (const auto& id : ids) {
        const auto& state = monitor.states().at(id);
        ASSERT_TRUE(state.outcome);
        EXPECT_TRUE(state.outcome->isReply());
        EXPECT_GE(state.outcome->ms, 0);
        EXPECT_TRUE(state.lastReply);
    }
}

}  // namespace
