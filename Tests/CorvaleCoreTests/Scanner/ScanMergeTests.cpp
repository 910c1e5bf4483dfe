#include <gtest/gtest.h>

#include "Scanner/ScanMerge.h"

namespace {

using Time = ScannedDevice::Time;
using namespace std::chrono_literals;

const Time t0 = Time(1000s);
const Time t1 = Time(2000s);

// The steady clock's reading at a wall time of the tests: another epoch, the same pace.
ScannedDevice::Steady steady(Time wall) { return ScannedDevice::Steady(wall.time_since_epoch() - 700s); }

ScanMerge::Context context(int cycles, Time now) {
    return {cycles, now, steady(now), [](std::string_view mac) -> std::optional<std::string> {
                if (mac.starts_with("00:1b:2c")) return std::string("ATRON electronic GmbH");
                return std::nullopt;
            }};
}

ScannedDevice row(const char* ip, std::optional<std::string> mac = std::nullopt, std::optional<double> ping = std::nullopt) {
    std::optional<std::string> vendor;
    if (mac && mac->starts_with("00:1b:2c")) vendor = "ATRON electronic GmbH";
    return ScannedDevice(ip, mac, vendor, ping, std::nullopt, t0, steady(t0));
}

std::vector<std::string> ips(const std::vector<ScannedDevice>& devices) {
    std::vector<std::string> out;
    for (const auto& d : devices) out.push_back(d.ip);
    return out;
}

const ScannedDevice& at(const std::vector<ScannedDevice>& devices, const std::string& ip) {
    for (const auto& d : devices)
        if (d.ip == ip) return d;
    throw std::runtime_error("no row " + ip);
}

TEST(ScannedDevice, NewRow) {
    const ScannedDevice d("10.0.0.1", "00:1b:2c:03:04:05", "ATRON", 1.5, 80, t0, steady(t0));
    EXPECT_TRUE(d.controls.empty());
    EXPECT_EQ(d.firstSeen, t0);
    EXPECT_EQ(d.lastSeen, t0);
    EXPECT_EQ(d.lastSeenSteady, steady(t0));
    EXPECT_FALSE(d.isNew || d.offline || d.everPinged);
    EXPECT_EQ(d.id(), "10.0.0.1");
    ScannedDevice later = d;
    later.lastSeen = t1;
    EXPECT_NE(d, later);  // the time points take part in equality
    later = d;
    later.lastSeenSteady += 1s;
    EXPECT_NE(d, later);

    // Rows that compare equal hash alike, a reply time of -0 included.
    const std::hash<ScannedDevice> hash;
    ScannedDevice zero = d, minusZero = d;
    zero.pingMs = 0.0;
    minusZero.pingMs = -0.0;
    ASSERT_EQ(zero, minusZero);
    EXPECT_EQ(hash(zero), hash(minusZero));
    EXPECT_EQ(hash(d), hash(ScannedDevice(d)));
}

TEST(ScanMerge, LiveUpdates) {
    std::vector<ScannedDevice> devices{row("10.0.0.9", "00:1b:2c:00:00:09", 4.0), row("10.0.0.20")};
    devices[1].offline = true;
    std::unordered_set<std::string> added;

    // A reply for a known row: time and online; MAC only when it has none; nothing else.
    auto changes = ScanMerge::showLive(devices, {{"10.0.0.20", "00:1b:2c:00:00:20", 2.5}}, added, context(3, t1));
    EXPECT_FALSE(changes.inserted);
    EXPECT_EQ(changes.updated, std::vector<std::size_t>{1});
    EXPECT_EQ(devices[1].pingMs, 2.5);
    EXPECT_FALSE(devices[1].offline);
    EXPECT_EQ(devices[1].mac, "00:1b:2c:00:00:20");
    EXPECT_EQ(devices[1].vendor, "ATRON electronic GmbH");
    EXPECT_EQ(devices[1].lastSeen, t0);
    EXPECT_FALSE(devices[1].everPinged);
    EXPECT_TRUE(added.empty());

    // Another MAC for a row that has one is ignored; an update without a time leaves time and state alone.
    devices[0].offline = true;
    ScanMerge::showLive(devices, {{"10.0.0.9", "aa:bb:cc:dd:ee:ff", std::nullopt}}, added, context(3, t1));
    EXPECT_EQ(devices[0].mac, "00:1b:2c:00:00:09");
    EXPECT_EQ(devices[0].vendor, "ATRON electronic GmbH");
    EXPECT_EQ(devices[0].pingMs, 4.0);
    EXPECT_TRUE(devices[0].offline);

    // New rows go in numeric order, marked new after the first cycle, and into the added set.
    changes = ScanMerge::showLive(devices, {{"10.0.0.10", std::nullopt, 1.0}, {"10.0.0.1", "00:1b:2c:00:00:01", std::nullopt}},
                                  added, context(3, t1));
    EXPECT_TRUE(changes.inserted);
    EXPECT_EQ(ips(devices), (std::vector<std::string>{"10.0.0.1", "10.0.0.9", "10.0.0.10", "10.0.0.20"}));
    EXPECT_EQ(changes.insertedAt, (std::vector<std::size_t>{0, 2}));
    EXPECT_TRUE(changes.updated.empty());
    EXPECT_EQ(added, (std::unordered_set<std::string>{"10.0.0.1", "10.0.0.10"}));
    const auto& fresh = at(devices, "10.0.0.10");
    EXPECT_TRUE(fresh.isNew);
    EXPECT_TRUE(fresh.everPinged);
    EXPECT_EQ(fresh.firstSeen, t1);
    EXPECT_EQ(fresh.lastSeenSteady, steady(t1));
    EXPECT_EQ(at(devices, "10.0.0.1").vendor, "ATRON electronic GmbH");
    EXPECT_FALSE(at(devices, "10.0.0.1").everPinged);

    // A batch that adds rows and updates others names both at their positions after the call.
    changes = ScanMerge::showLive(devices, {{"10.0.0.30", std::nullopt, 1.0}, {"10.0.0.9", std::nullopt, 7.0}, {"10.0.0.2", std::nullopt, 1.0}},
                                  added, context(3, t1));
    EXPECT_EQ(ips(devices), (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "10.0.0.9", "10.0.0.10", "10.0.0.20", "10.0.0.30"}));
    EXPECT_EQ(changes.insertedAt, (std::vector<std::size_t>{1, 5}));
    EXPECT_EQ(changes.updated, std::vector<std::size_t>{2});
    EXPECT_EQ(devices[2].pingMs, 7.0);

    // In the first scan of a range nothing is new; two updates for one new address in one batch act in turn.
    std::vector<ScannedDevice> first;
    std::unordered_set<std::string> firstAdded;
    ScanMerge::showLive(first, {{"10.0.0.5", std::nullopt, 3.0}, {"10.0.0.5", "00:1b:2c:00:00:05", 2.0}}, firstAdded,
                        context(0, t0));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FALSE(first[0].isNew);
    EXPECT_EQ(first[0].pingMs, 2.0);
    EXPECT_EQ(first[0].mac, "00:1b:2c:00:00:05");
}

TEST(ScanMerge, LiveBatchEqualsOneByOne) {
    const std::vector<ScanMerge::LiveUpdate> updates{
        {"10.0.1.7", std::nullopt, 1.0}, {"10.0.0.200", "00:1b:2c:00:00:01", std::nullopt}, {"10.0.0.3", std::nullopt, 2.0},
        {"10.0.1.7", "00:1b:2c:00:00:02", 3.0}, {"10.0.0.9", std::nullopt, 4.0}, {"10.0.0.200", std::nullopt, 5.0},
    };
    std::vector<ScannedDevice> batch{row("10.0.0.9"), row("10.0.0.100")};
    std::vector<ScannedDevice> single = batch;
    std::unordered_set<std::string> batchAdded, singleAdded;
    ScanMerge::showLive(batch, updates, batchAdded, context(1, t1));
    for (const auto& u : updates) ScanMerge::showLive(single, {u}, singleAdded, context(1, t1));
    EXPECT_EQ(batch, single);
    EXPECT_EQ(batchAdded, singleAdded);
    EXPECT_EQ(ips(batch), (std::vector<std::string>{"10.0.0.3", "10.0.0.9", "10.0.0.100", "10.0.0.200", "10.0.1.7"}));
}

TEST(ScanMerge, MergeRules) {
    // Known rows from an earlier cycle.
    ScannedDevice arpOnly = row("10.0.0.2", "00:1b:2c:00:00:02");  // never answered a ping
    ScannedDevice pinged = row("10.0.0.3", "00:1b:2c:00:00:03", 2.0);
    pinged.everPinged = true;
    ScannedDevice gone = row("10.0.0.4", "00:1b:2c:00:00:04", 3.0);
    gone.everPinged = true;
    gone.webPort = 80;
    gone.isNew = true;
    ScannedDevice keepsMAC = row("10.0.0.5", "00:1b:2c:00:00:05", 1.0);
    keepsMAC.everPinged = true;
    keepsMAC.controls = {{"pjlink", "PJLink projector", 4352, ControlMatch::Confidence::confirmed}};
    ScannedDevice getsMAC = row("10.0.0.6", std::nullopt, 1.0);
    getsMAC.everPinged = true;
    ScannedDevice liveAdded = row("10.0.0.7", std::nullopt, 1.0);   // added live in this run, found at the end
    ScannedDevice liveDropped = row("10.0.0.8", std::nullopt, 1.0); // added live, missing at the end
    ScannedDevice wasNew = row("10.0.0.9", "00:1b:2c:00:00:09", 1.0);
    wasNew.everPinged = true;
    wasNew.isNew = true;
    ScannedDevice getsMaker = row("10.0.0.12", std::nullopt, 1.0);
    getsMaker.everPinged = true;
    std::vector<ScannedDevice> devices{arpOnly, pinged, gone, keepsMAC, getsMAC, liveAdded, liveDropped, wasNew, getsMaker};

    const auto finding = [](const char* ip, std::optional<std::string> mac, std::optional<double> ping) {
        return std::pair<const std::string, ScannedDevice>(ip, row(ip, mac, ping));
    };
    const std::map<std::string, ScannedDevice> findings{
        finding("10.0.0.2", "00:1b:2c:00:00:02", std::nullopt),  // ARP only, never pinged: stays online
        finding("10.0.0.3", "00:1b:2c:00:00:03", std::nullopt),  // pinged before, silent now: offline
        finding("10.0.0.5", std::nullopt, 0.5),                   // reply without ARP entry: keeps its MAC
        finding("10.0.0.6", "aa:bb:cc:00:00:06", 0.7),            // MAC found later, maker unknown
        finding("10.0.0.7", std::nullopt, 1.1),
        finding("10.0.0.9", "00:1b:2c:00:00:09", 0.9),
        finding("10.0.0.10", "00:1b:2c:00:00:10", std::nullopt),  // new, numerically after 10.0.0.9
        finding("10.0.0.11", std::nullopt, 0.4),                   // new, answered without an ARP entry
        finding("10.0.0.12", "00:1b:2c:00:00:12", 0.6),           // known without MAC, now with a maker's MAC
    };
    const std::unordered_set<std::string> addedLive{"10.0.0.7", "10.0.0.8"};
    const auto result = ScanMerge::merge(devices, findings, addedLive, context(2, t1));

    EXPECT_EQ(result, (std::unordered_set<std::string>{"10.0.0.7", "10.0.0.10", "10.0.0.11"}));
    EXPECT_EQ(ips(devices), (std::vector<std::string>{"10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5", "10.0.0.6",
                                                      "10.0.0.7", "10.0.0.9", "10.0.0.10", "10.0.0.11", "10.0.0.12"}));

    const auto& a = at(devices, "10.0.0.2");
    EXPECT_FALSE(a.offline);
    EXPECT_EQ(a.lastSeen, t1);
    EXPECT_EQ(a.lastSeenSteady, steady(t1));
    EXPECT_EQ(a.pingMs, std::nullopt);
    EXPECT_FALSE(a.everPinged);

    const auto& p = at(devices, "10.0.0.3");
    EXPECT_TRUE(p.offline);
    EXPECT_EQ(p.lastSeen, t0);
    EXPECT_EQ(p.lastSeenSteady, steady(t0));
    EXPECT_EQ(p.pingMs, std::nullopt);

    const auto& g = at(devices, "10.0.0.4");
    EXPECT_TRUE(g.offline);
    EXPECT_FALSE(g.isNew);
    EXPECT_EQ(g.pingMs, 3.0);
    EXPECT_EQ(g.webPort, 80);
    EXPECT_EQ(g.lastSeen, t0);

    const auto& k = at(devices, "10.0.0.5");
    EXPECT_EQ(k.mac, "00:1b:2c:00:00:05");
    EXPECT_EQ(k.vendor, "ATRON electronic GmbH");
    EXPECT_EQ(k.pingMs, 0.5);
    EXPECT_EQ(k.lastSeen, t1);
    EXPECT_EQ(k.lastSeenSteady, steady(t1));
    EXPECT_EQ(k.firstSeen, t0);
    EXPECT_EQ(k.controls.size(), 1u);

    const auto& m = at(devices, "10.0.0.6");
    EXPECT_EQ(m.mac, "aa:bb:cc:00:00:06");
    EXPECT_EQ(m.vendor, std::nullopt);

    const auto& l = at(devices, "10.0.0.7");
    EXPECT_EQ(l.firstSeen, t1);
    EXPECT_EQ(l.lastSeen, t1);
    EXPECT_EQ(l.lastSeenSteady, steady(t1));
    EXPECT_TRUE(l.isNew);
    EXPECT_TRUE(l.everPinged);

    EXPECT_FALSE(at(devices, "10.0.0.9").isNew);  // known rows are unmarked at the merge
    const auto& n = at(devices, "10.0.0.10");
    EXPECT_TRUE(n.isNew);
    EXPECT_FALSE(n.everPinged);
    EXPECT_FALSE(n.offline);
    EXPECT_EQ(n.vendor, "ATRON electronic GmbH");

    const auto& noMAC = at(devices, "10.0.0.11");
    EXPECT_EQ(noMAC.mac, std::nullopt);
    EXPECT_EQ(noMAC.vendor, std::nullopt);
    EXPECT_TRUE(noMAC.everPinged);

    const auto& maker = at(devices, "10.0.0.12");
    EXPECT_EQ(maker.mac, "00:1b:2c:00:00:12");
    EXPECT_EQ(maker.vendor, "ATRON electronic GmbH");
    EXPECT_FALSE(maker.isNew);
}

// The merge a slice at a time: whatever the slice size, the rows end as the whole merge leaves them, and
// each step says which rows it changed in place, or that it added or removed rows.
TEST(ScanMerge, SlicedMergeEndsAsTheWholeMerge) {
    std::vector<ScannedDevice> before;
    std::map<std::string, ScannedDevice> findings;
    std::unordered_set<std::string> addedLive;
    for (int i = 1; i <= 40; ++i) {
        const std::string ip = "10.0." + std::to_string(i / 10) + "." + std::to_string(i);
        ScannedDevice known = row(ip.c_str(), std::nullopt, 1.0);
        known.everPinged = true;
        if (i % 5 != 0) before.push_back(known);           // every fifth address is new in this cycle
        if (i % 7 == 0) addedLive.insert(ip);              // some were added live during the run
        if (i % 3 != 0 || i % 5 == 0)                      // every third known one stays silent
            findings.emplace(ip, row(ip.c_str(), i % 2 ? std::optional<std::string>("00:1b:2c:00:00:01") : std::nullopt,
                                     i % 4 ? std::optional<double>(0.5) : std::nullopt));
    }
    std::vector<ScannedDevice> whole = before;
    const auto wholeFresh = ScanMerge::merge(whole, findings, addedLive, context(3, t1));

    std::vector<ScannedDevice> rows;
    for (const auto& [ip, finding] : findings) rows.push_back(finding);
    for (std::size_t size : {1, 2, 3, 7, 100}) {
        SCOPED_TRACE(size);
        std::vector<ScannedDevice> devices = before;
        ScanMerge::SlicedMerge sliced(rows, addedLive, context(3, t1));
        int steps = 0;
        while (!sliced.done()) {
            const std::vector<ScannedDevice> was = devices;
            const auto step = sliced.step(devices, size);
            ++steps;
            if (step.reordered) {
                EXPECT_TRUE(step.updated.empty());
                continue;
            }
            ASSERT_EQ(devices.size(), was.size());
            std::vector<std::size_t> changed;
            for (std::size_t i = 0; i < devices.size(); ++i)
                if (!(devices[i] == was[i])) changed.push_back(i);
            EXPECT_EQ(step.updated, changed);
        }
        EXPECT_EQ(devices, whole);
        EXPECT_EQ(sliced.takeFresh(), wholeFresh);
        if (size == 1) {
            EXPECT_GT(steps, 20);
        }
    }
}

// A cycle that finds nothing marks every row offline in one step; the rows added live and not found go.
TEST(ScanMerge, SlicedMergeWithoutFindings) {
    ScannedDevice pinged = row("10.0.0.3", std::nullopt, 2.0);
    pinged.everPinged = true;
    std::vector<ScannedDevice> devices{pinged, row("10.0.0.4", std::nullopt, 1.0)};
    ScanMerge::SlicedMerge sliced({}, {"10.0.0.4"}, context(1, t1));
    const auto step = sliced.step(devices, 100);
    EXPECT_TRUE(sliced.done());
    EXPECT_TRUE(step.reordered);
    ASSERT_EQ(ips(devices), std::vector<std::string>{"10.0.0.3"});
    EXPECT_TRUE(devices[0].offline);
    EXPECT_TRUE(sliced.takeFresh().empty());
}

TEST(ScanMerge, FirstCycleMarksNothingNew) {
    std::vector<ScannedDevice> devices;
    const std::map<std::string, ScannedDevice> findings{{"10.0.0.1", row("10.0.0.1", std::nullopt, 1.0)}};
    const auto result = ScanMerge::merge(devices, findings, {}, context(0, t1));
    EXPECT_EQ(result, std::unordered_set<std::string>{"10.0.0.1"});
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_FALSE(devices[0].isNew);
    EXPECT_TRUE(devices[0].everPinged);
    EXPECT_EQ(devices[0].firstSeen, t1);
}

}  // namespace
