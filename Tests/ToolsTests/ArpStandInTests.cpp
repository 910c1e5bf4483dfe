// The stand-in's ARP tool, run as the scanner runs it, and read back by the scanner's ARP parser.
#include <gtest/gtest.h>

#include "Interfaces/Routing.h"
#include "Scanner/SubnetScan.h"
#include "Support/MacnetsimHarness.h"

namespace {

QString arp() { return SimulatedMac::tool("/usr/sbin/arp"); }

bool hasLine(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }

TEST(ArpStandIn, RoutersOfTheSimulatedServicesInTheMacFormat) {
    SimulatedMac mac;
    const ToolRun en7 = mac.run(arp(), {"-an", "-i", "en7"});
    ASSERT_EQ(en7.exitCode, 0) << en7.err;
    EXPECT_EQ(en7.out, "? (192.168.1.1) at 2:0:c0:a8:1:1 on en7 ifscope [ethernet]\n");
    EXPECT_EQ(SubnetScan::parseARP(en7.out), (std::map<std::string, std::string>{{"192.168.1.1", "02:00:c0:a8:01:01"}}));

    // Split letters, the whole table, one host.
    const ToolRun all = mac.run(arp(), {"-a", "-n"});
    ASSERT_EQ(all.exitCode, 0);
    EXPECT_TRUE(hasLine(all.out, "? (192.168.1.1) at 2:0:c0:a8:1:1 on en7 ifscope [ethernet]"));
    EXPECT_TRUE(hasLine(all.out, "? (192.168.0.1) at 2:0:c0:a8:0:1 on en0 ifscope [ethernet]"));
    EXPECT_EQ(mac.run(arp(), {"-an", "192.168.0.1"}).out, "? (192.168.0.1) at 2:0:c0:a8:0:1 on en0 ifscope [ethernet]\n");
    // A host without an entry is said so, and the tool fails, as on the Mac.
    for (const QStringList& args : {QStringList{"-an", "10.99.0.9"}, QStringList{"-n", "10.99.0.9"}}) {
        const ToolRun none = mac.run(arp(), args);
        EXPECT_EQ(none.out, "10.99.0.9 (10.99.0.9) -- no entry\n");
        EXPECT_EQ(none.exitCode, 1) << args.join(' ').toStdString();
    }
    EXPECT_EQ(mac.run(arp(), {"-n", "192.168.0.1"}).exitCode, 0);
    // An interface without an address or router lists nothing.
    EXPECT_EQ(mac.run(arp(), {"-an", "-i", "en8"}).out, "");

    // The router goes with the link.
    ASSERT_EQ(mac.ctl({"link", "en7", "down"}).exitCode, 0);
    EXPECT_EQ(mac.run(arp(), {"-an", "-i", "en7"}).out, "");

    for (const QStringList& args : {QStringList{"-an", "-i"}, QStringList{"-a"}, QStringList{"-anx"}, QStringList{"-an", "a", "b"}}) {
        const ToolRun r = mac.run(arp(), args);
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(mac.run(arp(), {"-an", "router"}).exitCode, 1);
}

TEST(ArpStandIn, DefaultRouteReadsBack) {
    SimulatedMac mac;
    const ToolRun r = mac.run(SimulatedMac::route(), {"-n", "get", "default"});
    ASSERT_EQ(r.exitCode, 0);
    const auto route = ServiceOrder::parseDefaultRoute(r.out);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->gateway, "192.168.1.1");
    EXPECT_EQ(route->device, "en7");
}

}  // namespace
