// A scan of the simulated Mac's network: its interfaces are not on this computer, so nothing may be sent;
// the rows come from the stand-in's ARP table only.
#include <gtest/gtest.h>

#include <QTest>

#include <mutex>

#include "Platform/VendorTable.h"
#include "Scanner/SubnetScan.h"
#include "Scanner/SubnetScanner.h"
#include "Scanner/SystemScanClock.h"
#include "Scanner/SystemScanNetwork.h"
#include "Support/StandInSupport.h"
#include "Support/TemplateFixtures.h"

namespace {

// The real network, with a record of every call that would send something.
class RecordingNetwork : public SystemScanNetwork {
public:
    RecordingNetwork()
        : SystemScanNetwork([this](const std::string& ip, int, const std::string&) {
              note("ping " + ip);
              return std::optional<double>(1.0);
          }) {}

    std::map<std::string, double> sweep(const std::vector<std::string>& ips, const std::string& device, int perSecond,
                                        double settle, const Progress& onProgress, const Reply& onReply) override {
        note("sweep");
        return SystemScanNetwork::sweep(ips, device, perSecond, settle, onProgress, onReply);
    }
    std::optional<double> probe(const std::string& ip, const std::string& device,
                                const std::optional<std::string>& sourceIP) override {
        note("probe " + ip);
        return SystemScanNetwork::probe(ip, device, sourceIP);
    }
    std::map<std::string, int> webPorts(const std::vector<std::string>& ips) override {
        note("web");
        return SystemScanNetwork::webPorts(ips);
    }
    std::vector<int> openPairs(const std::vector<Pair>& pairs, int timeoutMs) override {
        note("openPairs");
        return SystemScanNetwork::openPairs(pairs, timeoutMs);
    }
    std::optional<std::string> readGreeting(const std::string& ip, int port, int timeoutMs) override {
        note("greeting " + ip);
        return SystemScanNetwork::readGreeting(ip, port, timeoutMs);
    }

    std::vector<std::string> calls() {
        const std::lock_guard guard(m_lock);
        return m_calls;
    }

private:
    void note(std::string call) {
        const std::lock_guard guard(m_lock);
        m_calls.push_back(std::move(call));
    }
    std::mutex m_lock;
    std::vector<std::string> m_calls;
};

class SimulatedMacScan : public StandIn {};

TEST_F(SimulatedMacScan, SendsNothingAndShowsTheARPTable) {
    auto network = std::make_shared<RecordingNetwork>();
    SubnetScanner scanner(network, std::make_shared<SystemScanClock>(), [](std::string_view m) { return VendorTable::vendor(m); },
                          [] { return TemplateFixtures::catalogue(); });
    // The simulated Mac's USB adapter: 192.168.1.20/24 on en7, router 192.168.1.1.
    const auto range = SubnetScan::defaultRange("192.168.1.20", "255.255.255.0");
    ASSERT_TRUE(range);
    mac.clearLog();
    scanner.scan(SubnetScan::range(range->start, range->end), "en7", "192.168.1.20");
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanner.phase().kind == SubnetScanner::Phase::Kind::done; }, 20000));

    EXPECT_TRUE(network->calls().empty());
    ASSERT_TRUE(scanner.notice());
    EXPECT_NE(scanner.notice()->find("\u201Cen7\u201D"), std::string::npos);
    ASSERT_EQ(scanner.devices().size(), 1u);
    const ScannedDevice& router = scanner.devices()[0];
    EXPECT_EQ(router.ip, "192.168.1.1");
    EXPECT_EQ(router.mac, "02:00:c0:a8:01:01");
    EXPECT_EQ(router.vendor, std::nullopt);  // a locally administered address has no maker
    EXPECT_EQ(scanner.cycles(), 1);
    EXPECT_EQ(calls(), (std::vector<std::vector<std::string>>{{"arp", "-an", "-i", "en7"}}));
}

TEST(VendorTable, ShippedTableNamesMakers) {
    const auto& table = VendorTable::shared();
    if (table.table().empty()) GTEST_SKIP() << "built without the MAC address registry (ieee-data); nothing to look up";
    EXPECT_GT(table.table().size(), 30000u);
    EXPECT_EQ(VendorTable::vendor("00:1B:2C:03:04:05"), "ATRON electronic GmbH");
    EXPECT_EQ(VendorTable::vendor("02:1B:2C:03:04:05"), std::nullopt);
    // Every key is six upper-case hexadecimal digits and no maker holds a tab or a line break.
    for (const auto& [key, maker] : table.table()) {
        ASSERT_EQ(key.size(), 6u) << key;
        ASSERT_EQ(key.find_first_not_of("0123456789ABCDEF"), std::string::npos) << key;
        ASSERT_EQ(maker.find_first_of("\t\r\n"), std::string::npos) << key;
    }
}

}  // namespace
