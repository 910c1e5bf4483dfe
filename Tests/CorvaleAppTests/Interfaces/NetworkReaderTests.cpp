#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Interfaces/NetworkReader.h"
#include "Support/TestSupport.h"
#include "Foundation/Text.h"
#include "Platform/ToolPaths.h"

namespace {

std::string readFixture(const std::string& name) {
    QFile f(QStringLiteral(VANTREL_FIXTURES "/tools/") + QString::fromStdString(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll().toStdString();
}

// A tool root whose networksetup, ifconfig and route answer from canned texts and record every call.
class FakeTools : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string script =
            "#!/bin/sh\n"
            "dir='" + base + "'\n"
            "tool=$(basename \"$0\")\n"
            // One write per call: the reader runs several tools at once.
            "line=$tool; for a in \"$@\"; do line=\"$line|$a\"; done\n"
            "printf '%s\\n' \"$line\" >> \"$dir/calls\"\n"
            "key=$(printf '%s' \"$tool $*\" | tr '/' '_')\n"
            // A call may be held until another call has been made, so that it finishes after that one.
            "if [ -f \"$dir/after/$key\" ]; then\n"
            "  n=0; while ! grep -qxF -f \"$dir/after/$key\" \"$dir/calls\" && [ $n -lt 2000 ]; do sleep 0.01; n=$((n+1)); done\n"
            "  grep -qxF -f \"$dir/after/$key\" \"$dir/calls\" && echo \"$key\" >> \"$dir/released\"\n"
            "fi\n"
            "[ -f \"$dir/responses/$key\" ] && cat \"$dir/responses/$key\"\n"
            "exit 0\n";
        for (const char* tool : {"/usr/sbin/networksetup", "/sbin/ifconfig", "/sbin/route"})
            ASSERT_TRUE(writeExecutable(base + "/root" + tool, script));
        QDir().mkpath(QString::fromStdString(base + "/responses"));
        QDir().mkpath(QString::fromStdString(base + "/after"));
    }

    void respond(const std::string& call, const std::string& text) {
        QFile f(QString::fromStdString(base + "/responses/" + Text::replacingAll(call, "/", "_")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
    // `call` answers only once `other` has been called (as the calls file writes it).
    void holdUntil(const std::string& call, const std::string& other) {
        QFile f(QString::fromStdString(base + "/after/" + Text::replacingAll(call, "/", "_")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((other + "\n").c_str());
    }
    std::vector<std::string> released() const { return linesOf("released"); }
    // In the order made; the reads run side by side, so only the listings' place before the rest is fixed.
    std::vector<std::string> calls() const { return linesOf("calls"); }
    std::vector<std::string> sortedCalls() const {
        auto all = calls();
        std::sort(all.begin(), all.end());
        return all;
    }
    std::vector<std::string> linesOf(const std::string& name) const {
        QFile f(QString::fromStdString(base + "/" + name));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return Text::lines(f.readAll().toStdString());
    }

    // Four services of the tool's own listing, plus one enabled service that the order listing leaves out.
    void respondWithTheUsualMac() {
        respond("networksetup -listallnetworkservices",
                readFixture("networksetup-listallnetworkservices.txt") + "Unlisted\n");
        respond("networksetup -listnetworkserviceorder", readFixture("networksetup-listnetworkserviceorder.txt"));
        respond("networksetup -getinfo USB 10/100/1000 LAN", readFixture("networksetup-getinfo-manual.txt"));
        respond("networksetup -getdnsservers USB 10/100/1000 LAN", "192.168.1.1\n9.9.9.9\n");
        // A DNS line in the settings listing is not where the DNS servers come from.
        respond("networksetup -getinfo Wi-Fi", readFixture("networksetup-getinfo-dhcp-no-router.txt") +
                                                   "DNS Servers: 1.1.1.1\n");
        respond("networksetup -getdnsservers Wi-Fi", "There aren't any DNS Servers set on Wi-Fi.\n");
        respond("ifconfig en7", readFixture("ifconfig-en7.txt"));
        respond("ifconfig en0", readFixture("ifconfig-en8-nolink.txt"));
        respond("networksetup -listVLANs",
                "VLAN User Defined Name: Stage\nParent Device: en7\nDevice (\"Hardware\" Port): vlan0\nTag: 10\n\n"
                "VLAN User Defined Name: Light\nParent Device: en7\nDevice (\"Hardware\" Port): vlan1\nTag: 20\n");
        respond("networksetup -listdevicesthatsupportVLAN", "Ethernet (en7)\nThunderbolt Ethernet (en9)\nUSB (en7)\n");
        respond("route -n get default", readFixture("route-get-default.txt"));
    }

    QTemporaryDir dir;
    std::string base = dir.path().toStdString();
    ScopedEnv env{"VANTREL_TOOL_ROOT", base + "/root"};
};

TEST_F(FakeTools, ReadAllReadsOnlyEnabledServicesAndInterfacesOfListedDevices) {
    respondWithTheUsualMac();
    const auto services = NetworkReader::readAll();

    ASSERT_EQ(services.size(), 5u);
    const ServiceInfo& usb = services[0];
    EXPECT_EQ(usb.name, "USB 10/100/1000 LAN");
    EXPECT_TRUE(usb.enabled);
    EXPECT_EQ(usb.device, "en7");
    EXPECT_EQ(usb.hardwarePort, "USB 10/100/1000 LAN");
    ASSERT_TRUE(usb.config);
    EXPECT_EQ(usb.config->mode, CurrentConfig::Mode::manual());
    EXPECT_EQ(usb.config->ip, "192.168.1.20");
    EXPECT_EQ(usb.config->router, "192.168.1.1");
    EXPECT_EQ(usb.config->dns, (std::vector<std::string>{"192.168.1.1", "9.9.9.9"}));
    EXPECT_EQ(usb.hardware, IfconfigInfo::parse(readFixture("ifconfig-en7.txt")));
    ASSERT_TRUE(usb.hardware);
    EXPECT_EQ(usb.hardware->linkActive, true);

    const ServiceInfo& wifi = services[1];
    EXPECT_EQ(wifi.name, "Wi-Fi");
    EXPECT_EQ(wifi.device, "en0");
    ASSERT_TRUE(wifi.config);
    EXPECT_EQ(wifi.config->mode, CurrentConfig::Mode::dhcp());
    EXPECT_TRUE(wifi.config->dns.empty());
    EXPECT_EQ(wifi.hardware, IfconfigInfo::parse(readFixture("ifconfig-en8-nolink.txt")));

    // Disabled: nothing read, even though the order listing gives it a device.
    const ServiceInfo& bridge = services[2];
    EXPECT_EQ(bridge.name, "Thunderbolt Bridge");
    EXPECT_FALSE(bridge.enabled);
    EXPECT_EQ(bridge.device, "bridge0");
    EXPECT_EQ(bridge.config, std::nullopt);
    EXPECT_EQ(bridge.hardware, std::nullopt);

    // Enabled without a device: its settings are read (a failing tool gives empty ones), no interface.
    const ServiceInfo& vpn = services[3];
    EXPECT_EQ(vpn.name, "Some VPN");
    EXPECT_EQ(vpn.hardwarePort, "com.example.vpn");
    EXPECT_EQ(vpn.device, std::nullopt);
    EXPECT_EQ(vpn.config, CurrentConfig{});
    EXPECT_EQ(vpn.hardware, std::nullopt);

    // Enabled but missing from the order listing: no device, no port, no interface.
    const ServiceInfo& unlisted = services[4];
    EXPECT_EQ(unlisted.name, "Unlisted");
    EXPECT_EQ(unlisted.device, std::nullopt);
    EXPECT_EQ(unlisted.hardwarePort, std::nullopt);
    EXPECT_TRUE(unlisted.config);
    EXPECT_EQ(unlisted.hardware, std::nullopt);

    const auto all = calls();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.begin() + 2),
              (std::set<std::string>{"networksetup|-listallnetworkservices", "networksetup|-listnetworkserviceorder"}));
    EXPECT_EQ(sortedCalls(), (std::vector<std::string>{
                                 "ifconfig|en0",
                                 "ifconfig|en7",
                                 "networksetup|-getdnsservers|Some VPN",
                                 "networksetup|-getdnsservers|USB 10/100/1000 LAN",
                                 "networksetup|-getdnsservers|Unlisted",
                                 "networksetup|-getdnsservers|Wi-Fi",
                                 "networksetup|-getinfo|Some VPN",
                                 "networksetup|-getinfo|USB 10/100/1000 LAN",
                                 "networksetup|-getinfo|Unlisted",
                                 "networksetup|-getinfo|Wi-Fi",
                                 "networksetup|-listallnetworkservices",
                                 "networksetup|-listnetworkserviceorder",
                             }));
}

// The reads run side by side: the first service's settings arrive last here (they wait until the last
// service's have been asked for, which a reader going one by one never does), and the picture is the same.
TEST_F(FakeTools, ReadsFinishingInAnyOrderGiveTheSamePicture) {
    respondWithTheUsualMac();
    const NetworkReader::Snapshot inOrder = NetworkReader::snapshot();
    holdUntil("networksetup -getinfo USB 10/100/1000 LAN", "networksetup|-getdnsservers|Unlisted");
    holdUntil("ifconfig en7", "ifconfig|en0");
    EXPECT_EQ(NetworkReader::snapshot(), inOrder);
    std::vector<std::string> held = released();
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, (std::vector<std::string>{"ifconfig en7", "networksetup -getinfo USB 10_100_1000 LAN"}));
}

TEST_F(FakeTools, SnapshotAddsVlansCapableDevicesOrderAndTheInternetDevice) {
    respondWithTheUsualMac();
    const NetworkReader::Snapshot s = NetworkReader::snapshot();
    EXPECT_EQ(s.services.size(), 5u);
    EXPECT_EQ(s.vlans, (std::vector<VLANInfo>{{"Stage", "en7", "vlan0", 10}, {"Light", "en7", "vlan1", 20}}));
    EXPECT_EQ(s.vlanCapable, (std::set<std::string>{"en7", "en9"}));
    EXPECT_EQ(s.serviceOrder,
              (std::vector<std::string>{"USB 10/100/1000 LAN", "Thunderbolt Bridge", "Wi-Fi", "Some VPN"}));
    EXPECT_EQ(s.internetDevice, "en7");

    // 5 runs, plus 2 per enabled service, plus 1 per enabled service with a device; the order listing once,
    // for the services' devices and the order alike.
    const auto all = calls();
    EXPECT_EQ(all.size(), 5u + 2 * 4 + 2);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.begin() + 5),
              (std::set<std::string>{"networksetup|-listallnetworkservices", "networksetup|-listnetworkserviceorder",
                                     "networksetup|-listVLANs", "networksetup|-listdevicesthatsupportVLAN",
                                     "route|-n|get|default"}));
    EXPECT_EQ(std::count(all.begin(), all.end(), "networksetup|-listnetworkserviceorder"), 1);
}

TEST_F(FakeTools, NoDefaultRouteAndSilentToolsGiveAnEmptyPicture) {
    respond("route -n get default", readFixture("route-get-default-none.txt"));
    const NetworkReader::Snapshot s = NetworkReader::snapshot();
    EXPECT_EQ(s, NetworkReader::Snapshot{});
    EXPECT_EQ(calls().size(), 5u);
}

TEST(NetworkReader, MissingToolsGiveAnEmptyPicture) {
    QTemporaryDir empty;
    ScopedEnv env("VANTREL_TOOL_ROOT", empty.path().toStdString());
    EXPECT_EQ(NetworkReader::snapshot(), NetworkReader::Snapshot{});
}

}  // namespace
