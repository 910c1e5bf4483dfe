// The scan engine against a fake network and a hand-moved clock: paths, phases, live rows, the merge
// across cycles, the check stage and rescans. Nothing here touches a real network.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "BridgeCheck/OUIDatabase.h"
#include "Scanner/ScanFakes.h"
#include "Scanner/SubnetScan.h"
#include "Scanner/SubnetScanner.h"
#include "Support/TemplateFixtures.h"

namespace {

using Phase = SubnetScanner::Phase;
using Kind = Phase::Kind;

const OUIDatabase& vendors() {
    static const OUIDatabase table("001B2C\tATRON electronic GmbH\n000EDD\tSHURE INCORPORATED\n00E0C1\tEXTRON ELECTRONICS\n");
    return table;
}

class SubnetScannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        network = std::make_shared<FakeScanNetwork>();
        clock = std::make_shared<FakeScanClock>();
        scanner = std::make_unique<SubnetScanner>(
            network, clock, [](std::string_view mac) { return vendors().vendor(mac); },
            [] { return TemplateFixtures::catalogue(); });
        QObject::connect(scanner.get(), &SubnetScanner::phaseChanged, [this] { phases.push_back(scanner->phase()); });
        QObject::connect(scanner.get(), &SubnetScanner::cyclesChanged, [this] {
            if (scanner->cycles() > 0) ++finishedRuns;
        });
    }

    // Scans and waits until that scan has counted its cycle.
    void scanAndWait(const std::vector<std::string>& ips, const std::string& device = "vscan0",
                     std::optional<std::string> source = std::nullopt) {
        const int before = finishedRuns;
        scanner->scan(ips, device, source);
        waitForRuns(before + 1);
    }
    void waitForRuns(int count) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return finishedRuns >= count && scanner->phase().kind == Kind::done; }, 20000));
    }

    const ScannedDevice* row(const std::string& ip) const {
        for (const auto& d : scanner->devices())
            if (d.ip == ip) return &d;
        return nullptr;
    }
    std::vector<std::string> rowIPs() const {
        std::vector<std::string> out;
        for (const auto& d : scanner->devices()) out.push_back(d.ip);
        return out;
    }

    std::shared_ptr<FakeScanNetwork> network;
    std::shared_ptr<FakeScanClock> clock;
    std::unique_ptr<SubnetScanner> scanner;
    std::vector<Phase> phases;
    int finishedRuns = 0;
};

TEST_F(SubnetScannerTest, PhasesAddressByAddress) {
    const auto ips = SubnetScan::range("10.0.0.1", "10.0.0.20");
    network->pingReplies = {{"10.0.0.3", 1.5}};
    scanAndWait(ips);
    const std::vector<Phase> expected{Phase::scanning(0, 20), Phase::scanning(8, 20), Phase::scanning(16, 20),
                                      Phase::scanning(20, 20), Phase::of(Kind::checkingWeb),
                                      Phase::of(Kind::checkingControl), Phase::of(Kind::done)};
    EXPECT_EQ(phases, expected);
    EXPECT_EQ(scanner->cycles(), 1);
    EXPECT_EQ(network->callsStartingWith("probe").size(), 20u);
    EXPECT_EQ(network->callsStartingWith("probe 10.0.0.1 ").front(), "probe 10.0.0.1 vscan0 -");
    EXPECT_EQ(clock->scheduled(), std::vector<double>{0.8});  // the pause before the last ARP read
    EXPECT_FALSE(scanner->notice());
}

TEST_F(SubnetScannerTest, PathChoiceAtTheSweepSize) {
    struct Case {
        const char* label;
        int count;
        bool sweepAvailable;
        bool swept;
    };
    const Case cases[] = {
        {"4,096 addresses: one by one, though the sweep is there", 4096, true, false},
        {"4,097 addresses: the sweep", 4097, true, true},
        {"4,097 addresses without an ICMP socket: one by one", 4097, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        network->sweepAvailable = c.sweepAvailable;
        network->clearCalls();
        const auto ips = SubnetScan::range("10.1.0.1", SubnetScan::range("10.1.0.1", "10.1.255.255")[std::size_t(c.count - 1)]);
        ASSERT_EQ(int(ips.size()), c.count);
        scanner->scan(ips, "vscan0", std::nullopt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return scanner->phase().kind == Kind::done; }, 60000));
        const auto sweeps = network->callsStartingWith("sweep");
        const auto probes = network->callsStartingWith("probe");
        if (c.swept) {
            EXPECT_EQ(sweeps, std::vector<std::string>{"sweep vscan0 4097 2000 1.000000"});
            EXPECT_TRUE(probes.empty());
        } else {
            EXPECT_TRUE(sweeps.empty());
            EXPECT_EQ(int(probes.size()), c.count);
        }
    }
}

TEST_F(SubnetScannerTest, FindingsFromRepliesAndTheARPTable) {
    network->pingReplies = {{"10.0.0.2", 1.0}, {"10.0.0.3", 2.0}, {"10.0.0.5", 0.1}};
    network->arp = {{"10.0.0.2", "0:1b:2c:0:0:2"},   // answers and is in the table
                    {"10.0.0.4", "0:e:dd:0:0:4"},    // ignores ping, found by ARP only
                    {"10.0.0.5", "0:1b:2c:0:0:5"},   // this computer's own address
                    {"10.9.9.9", "0:1b:2c:9:9:9"}};  // outside the list
    scanAndWait(SubnetScan::range("10.0.0.1", "10.0.0.10"), "vscan0", "10.0.0.5");

    EXPECT_EQ(rowIPs(), (std::vector<std::string>{"10.0.0.2", "10.0.0.3", "10.0.0.4"}));
    EXPECT_EQ(row("10.0.0.2")->mac, "00:1b:2c:00:00:02");
    EXPECT_EQ(row("10.0.0.2")->vendor, "ATRON electronic GmbH");
    EXPECT_EQ(row("10.0.0.2")->pingMs, 1.0);
    EXPECT_EQ(row("10.0.0.3")->mac, std::nullopt);  // answered, but no ARP entry
    EXPECT_EQ(row("10.0.0.3")->vendor, std::nullopt);
    EXPECT_EQ(row("10.0.0.4")->vendor, "Shure Incorporated");
    EXPECT_EQ(row("10.0.0.4")->pingMs, std::nullopt);
    EXPECT_FALSE(row("10.0.0.4")->everPinged);
    // The source address still takes its probe.
    EXPECT_EQ(network->callsStartingWith("probe 10.0.0.5 "), std::vector<std::string>{"probe 10.0.0.5 vscan0 10.0.0.5"});
    EXPECT_EQ(scanner->lastRange(), "10.0.0.1 \u2013 10.0.0.10");
}

TEST_F(SubnetScannerTest, LiveARPReadsShowOnlyProbedAddresses) {
    clock->steadyStep = 2.0;  // every finished probe finds the last ARP read more than 1.5 s old
    network->arp = {{"10.0.0.1", "0:1b:2c:0:0:1"}, {"10.0.0.2", "0:1b:2c:0:0:2"}};
    network->hold("10.0.0.2");
    QSignalSpy changed(scanner.get(), &SubnetScanner::devicesChanged);
    scanner->scan({"10.0.0.1", "10.0.0.2"}, "vscan0", std::nullopt);

    // 10.0.0.1 is done and the table has been read; 10.0.0.2 is listed there but not probed yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scanner->devices().empty(); }, 10000));
    EXPECT_EQ(rowIPs(), std::vector<std::string>{"10.0.0.1"});
    EXPECT_EQ(row("10.0.0.1")->mac, "00:1b:2c:00:00:01");
    EXPECT_TRUE(scanner->busy());

    network->release("10.0.0.2");
    waitForRuns(1);
    EXPECT_EQ(rowIPs(), (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
    EXPECT_GE(network->arpReads(), 3);  // two live reads and the last one
}

TEST_F(SubnetScannerTest, SweepShowsRowsLiveAndChecksThemAsNew) {
    network->pingReplies = {{"10.2.0.7", 3.0}, {"10.2.15.1", 4.0}, {"10.2.0.1", 0.2}};
    network->arp = {{"10.2.0.7", "0:1b:2c:0:0:7"}};
    network->web = {{"10.2.0.7", 80}, {"10.2.15.1", 443}};
    QSignalSpy changed(scanner.get(), &SubnetScanner::devicesChanged);
    scanAndWait(SubnetScan::range("10.2.0.0", "10.2.16.0"), "vscan0", "10.2.0.1");  // 4,097 addresses

    EXPECT_EQ(network->callsStartingWith("sweep").size(), 1u);
    EXPECT_EQ(rowIPs(), (std::vector<std::string>{"10.2.0.7", "10.2.15.1"}));
    EXPECT_EQ(row("10.2.0.7")->mac, "00:1b:2c:00:00:07");
    // Rows added live during the sweep count as new: both were given the web check.
    EXPECT_EQ(network->callsStartingWith("web"), std::vector<std::string>{"web 10.2.0.7 10.2.15.1"});
    EXPECT_EQ(row("10.2.0.7")->webPort, 80);
    EXPECT_EQ(row("10.2.15.1")->webPort, 443);
    EXPECT_EQ(phases.front(), Phase::scanning(0, 4097));
    EXPECT_TRUE(std::find(phases.begin(), phases.end(), Phase::scanning(4097, 4097)) != phases.end());
}

// A whole /16 answering at once reaches the rows in batches over several turns; every reply is shown, in
// address order, before the check stage, and the web check gets them all as new.
TEST_F(SubnetScannerTest, ASweepWithThousandsOfRepliesShowsThemAll) {
    const auto ips = SubnetScan::range("10.3.0.0", "10.3.39.255");  // 10,240 addresses
    for (std::size_t i = 0; i < 5000; ++i) network->pingReplies[ips[i * 2]] = 1.0;
    QSignalSpy changed(scanner.get(), &SubnetScanner::devicesChanged);
    scanAndWait(ips, "vscan0", std::nullopt);

    ASSERT_EQ(scanner->devices().size(), 5000u);
    for (std::size_t i = 0; i < 5000; ++i) ASSERT_EQ(scanner->devices()[i].ip, ips[i * 2]);
    EXPECT_GE(changed.count(), 3) << "the replies came in more than one batch";
    const auto web = network->callsStartingWith("web");
    ASSERT_EQ(web.size(), 1u);
    EXPECT_EQ(std::count(web[0].begin(), web[0].end(), ' '), 5000);
}

TEST_F(SubnetScannerTest, CheckStage) {
    const std::string projector = "10.0.0.2", receiver = "10.0.0.3", quiet = "10.0.0.4";
    network->pingReplies = {{projector, 1.0}, {receiver, 1.0}, {quiet, 1.0}};
    network->arp = {{receiver, "0:e:dd:0:0:3"}};
    network->web = {{projector, 80}};
    network->open = {{projector, 4352}, {projector, 80}, {receiver, 2202}, {quiet, 23}};
    network->greetings = {{{projector, 4352}, "PJLINK 0\r"}};
    network->shure = {{receiver, QVariant(QStringLiteral("redundant"))}};
    scanAndWait({projector, receiver, quiet});

    EXPECT_EQ(row(projector)->webPort, 80);
    EXPECT_EQ(row(receiver)->webPort, std::nullopt);
    ASSERT_EQ(row(projector)->controls.size(), 1u);
    EXPECT_EQ(row(projector)->controls[0].id(), "pjlink@4352");
    EXPECT_EQ(row(projector)->controls[0].confidence, ControlMatch::Confidence::confirmed);
    ASSERT_EQ(row(receiver)->controls.size(), 1u);
    EXPECT_EQ(row(receiver)->controls[0].id(), "shure-ulxd@2202");
    EXPECT_EQ(row(receiver)->controls[0].confidence, ControlMatch::Confidence::likely);
    EXPECT_TRUE(row(quiet)->controls.empty());  // port 23 alone proves nothing
    EXPECT_EQ(scanner->shureNet().at(receiver).toString(), "redundant");

    // One connect sweep over every address and probe port; greetings only on open greeting ports.
    EXPECT_EQ(network->callsStartingWith("openPairs"), std::vector<std::string>{"openPairs 24 900"});
    auto greetings = network->callsStartingWith("greeting");
    std::sort(greetings.begin(), greetings.end());
    EXPECT_EQ(greetings, (std::vector<std::string>{"greeting 10.0.0.2:4352 1200", "greeting 10.0.0.4:23 1200"}));
    EXPECT_EQ(network->callsStartingWith("shure"), std::vector<std::string>{"shure 10.0.0.3 1.500000"});

    // The next cycle: no new rows, so no web check; the control check takes the online rows without
    // matches; the Shure check the rows without a status. A receiver that stays silent keeps its status.
    network->clearCalls();
    network->shure.clear();
    network->web.clear();
    scanAndWait({projector, receiver, quiet});
    EXPECT_TRUE(network->callsStartingWith("web").empty());
    EXPECT_EQ(row(projector)->webPort, 80);  // not checked again, so kept
    EXPECT_EQ(network->callsStartingWith("openPairs"), std::vector<std::string>{"openPairs 8 900"});  // the quiet one
    EXPECT_EQ(scanner->shureNet().at(receiver).toString(), "redundant");
    EXPECT_TRUE(network->callsStartingWith("shure").empty());  // the receiver has a status and was not asked
}

TEST_F(SubnetScannerTest, RescansMarkNewAndOfflineRows) {
    const std::vector<std::string> ips = SubnetScan::range("10.0.0.1", "10.0.0.5");
    network->pingReplies = {{"10.0.0.1", 1.0}, {"10.0.0.2", 1.0}};
    scanner->setInterval(15);
    scanner->setContinuous(true);
    scanAndWait(ips);
    ASSERT_EQ(scanner->cycles(), 1);
    EXPECT_FALSE(row("10.0.0.1")->isNew);  // the first scan of a range marks nothing new
    ASSERT_TRUE(scanner->nextScanAt());
    EXPECT_EQ(*scanner->nextScanAt(), clock->now() + std::chrono::seconds(15));
    EXPECT_EQ(clock->pendingTimers(), 1u);

    network->pingReplies = {{"10.0.0.1", 2.0}, {"10.0.0.3", 1.0}};
    clock->advance(15);
    EXPECT_EQ(scanner->phase(), Phase::scanning(0, 5));
    EXPECT_FALSE(scanner->nextScanAt());
    waitForRuns(2);
    EXPECT_EQ(scanner->cycles(), 2);
    EXPECT_EQ(rowIPs(), (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
    EXPECT_FALSE(row("10.0.0.1")->isNew);
    EXPECT_EQ(row("10.0.0.1")->pingMs, 2.0);
    EXPECT_TRUE(row("10.0.0.2")->offline);
    EXPECT_TRUE(row("10.0.0.3")->isNew);
    EXPECT_TRUE(scanner->nextScanAt());

    // Switching rescans off cancels the one waiting.
    scanner->setContinuous(false);
    EXPECT_FALSE(scanner->nextScanAt());
    EXPECT_EQ(clock->pendingTimers(), 0u);
    clock->advance(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(scanner->phase(), Phase::of(Kind::done));
    EXPECT_EQ(scanner->cycles(), 2);
}

TEST_F(SubnetScannerTest, SwitchingRescansOffDuringAScanPlansNone) {
    network->hold("10.0.0.1");
    scanner->setContinuous(true);
    scanner->scan({"10.0.0.1"}, "vscan0", std::nullopt);
    scanner->setContinuous(false);
    network->release("10.0.0.1");
    waitForRuns(1);
    EXPECT_FALSE(scanner->nextScanAt());
    EXPECT_EQ(clock->pendingTimers(), 0u);
}

TEST_F(SubnetScannerTest, IntervalsThatAreNoWaitAtAll) {
    scanner->setContinuous(true);
    // Not a number, or infinite: no rescan is planned.
    for (double interval : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        scanner->setInterval(interval);
        scanAndWait({"10.0.0.1"});
        EXPECT_FALSE(scanner->nextScanAt()) << interval;
        EXPECT_EQ(clock->pendingTimers(), 0u);
    }
    // 0 or below: the next scan follows as soon as the main thread is free.
    scanner->setInterval(-3);
    const int before = finishedRuns;
    scanner->scan({"10.0.0.1"}, "vscan0", std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finishedRuns >= before + 2; }, 20000));
    scanner->setContinuous(false);
}

TEST_F(SubnetScannerTest, WhatStaysAcrossScans) {
    network->pingReplies = {{"10.0.0.1", 1.0}, {"10.0.0.2", 1.0}};
    network->arp = {{"10.0.0.2", "0:e:dd:0:0:2"}};
    network->open = {{"10.0.0.2", 2202}};
    network->shure = {{"10.0.0.2", QVariant(QStringLiteral("switched"))}};

    // An empty list changes nothing.
    scanner->scan({}, "vscan0", std::nullopt);
    EXPECT_EQ(scanner->phase(), Phase::of(Kind::idle));
    EXPECT_FALSE(scanner->lastArgs());

    scanAndWait({"10.0.0.1", "10.0.0.2"});
    ASSERT_EQ(scanner->devices().size(), 2u);
    ASSERT_EQ(scanner->shureNet().size(), 1u);

    // Another source address keeps the rows and the count.
    scanAndWait({"10.0.0.1", "10.0.0.2"}, "vscan0", "10.0.0.9");
    EXPECT_EQ(scanner->cycles(), 2);
    EXPECT_EQ(scanner->devices().size(), 2u);

    // Another list, or another interface, starts again before the first probe; the Shure statuses stay.
    network->hold("10.0.0.1");
    scanner->scan({"10.0.0.1"}, "vscan0", std::nullopt);
    EXPECT_TRUE(scanner->devices().empty());
    EXPECT_EQ(scanner->cycles(), 0);
    EXPECT_EQ(scanner->lastRange(), "10.0.0.1 \u2013 10.0.0.1");
    EXPECT_EQ(scanner->shureNet().size(), 1u);
    network->release("10.0.0.1");
    waitForRuns(3);
    scanner->scan({"10.0.0.1"}, "vscan1", std::nullopt);
    EXPECT_TRUE(scanner->devices().empty());
    EXPECT_EQ(scanner->cycles(), 0);
    waitForRuns(4);
}

TEST_F(SubnetScannerTest, AnInterfaceThatIsNotHereSendsNothing) {
    network->missingDevices = {"en7"};
    network->pingReplies = {{"192.168.1.1", 1.0}};
    network->arp = {{"192.168.1.1", "2:0:c0:a8:1:1"}};
    network->open = {{"192.168.1.1", 80}};
    network->web = {{"192.168.1.1", 80}};
    scanAndWait(SubnetScan::range("192.168.1.1", "192.168.1.254"), "en7", "192.168.1.20");

    EXPECT_TRUE(network->calls().empty());  // no probe, sweep, connect, greeting or receiver probe
    ASSERT_TRUE(scanner->notice());
    EXPECT_EQ(*scanner->notice(),
              "Can\u2019t reach this network: the interface \u201Cen7\u201D isn\u2019t on this computer, so the scan sent nothing.");
    // What the ARP table lists still shows.
    EXPECT_EQ(rowIPs(), std::vector<std::string>{"192.168.1.1"});
    EXPECT_EQ(row("192.168.1.1")->webPort, std::nullopt);
    EXPECT_EQ(phases.back(), Phase::of(Kind::done));
    EXPECT_TRUE(std::none_of(phases.begin(), phases.end(), [](const Phase& p) { return p.kind == Kind::checkingWeb; }));

    // Back on an interface that is here, the notice goes.
    scanAndWait({"10.0.0.1"}, "vscan0");
    EXPECT_FALSE(scanner->notice());
}

TEST_F(SubnetScannerTest, RescansReuseTheEnginesFewWorkerThreads) {
    // Every pass probes every address, one probe per address; the threads that run them are the engine's
    // own few, kept from pass to pass, not a new thread per probe.
    const auto ips = SubnetScan::range("10.0.0.1", "10.0.1.44");
    for (std::size_t i = 0; i < ips.size(); i += 3) network->pingReplies[ips[i]] = 1.0;
    for (int pass = 1; pass <= 3; ++pass) {
        scanAndWait(ips);
        EXPECT_EQ(scanner->devices().size(), (ips.size() + 2) / 3) << pass;
    }
    EXPECT_EQ(network->callsStartingWith("probe ").size(), 3 * ips.size());
    EXPECT_LE(std::size_t(network->probeThreads()), SubnetScanner::workerThreads);
}

TEST_F(SubnetScannerTest, WorkWaitingWhenTheScannerGoesIsDropped) {
    const auto ips = SubnetScan::range("10.0.0.1", "10.0.0.200");
    for (const auto& ip : ips) network->hold(ip);
    scanner->scan(ips, "vscan0", std::nullopt);
    const auto started = [&] { return network->callsStartingWith("probe ").size(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return started() == std::size_t(SubnetScanner::maxProbesInFlight); }, 20000));
    scanner.reset();  // returns while its probes are still running
    for (const auto& ip : ips) network->release(ip);
    ASSERT_TRUE(QTest::qWaitFor([&] { return network->probesEnded() == SubnetScanner::maxProbesInFlight; }, 20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(started(), std::size_t(SubnetScanner::maxProbesInFlight));  // nothing started after the scanner went
}

TEST_F(SubnetScannerTest, RescanAfterTheScannerIsGoneDoesNothing) {
    scanner->setContinuous(true);
    scanAndWait({"10.0.0.1"});
    ASSERT_EQ(clock->pendingTimers(), 1u);
    scanner.reset();
    EXPECT_EQ(clock->pendingTimers(), 0u);  // cancelled with the scanner
    clock->advance(60);
    QCoreApplication::processEvents();
    EXPECT_TRUE(network->callsStartingWith("probe").size() == 1u);
}

}  // namespace
