// System access end to end against the simulated Mac: reads through Shell::run, changes through
// the privileged runner and the stand-in's administrator facility.
#include <gtest/gtest.h>

#include "Interfaces/NetworkReader.h"
#include "Platform/PasswordPrompt.h"
#include "Platform/PrivilegedRunner.h"
#include "Platform/Shell.h"
#include "Support/StandInSupport.h"

namespace {

using Keychain::Credentials;

const CommandLine setManualLAN{"/usr/sbin/networksetup", "-setmanual", "USB 10/100/1000 LAN", "192.168.1.50",
                               "255.255.255.0", "192.168.1.1"};
const CommandLine setDnsLAN{"/usr/sbin/networksetup", "-setdnsservers", "USB 10/100/1000 LAN", "192.168.1.1"};
const CommandLine setDhcpSlot{"/usr/sbin/networksetup", "-setdhcp", "Thunderbolt Ethernet Slot 1"};
const PrivilegedTask applyTask{{setManualLAN, setDnsLAN, setDhcpSlot}, "apply “Show” to 2 interfaces", std::nullopt};

Credentials admin(const std::string& password = "showtime") {
    return {PasswordPrompt::loginName().toStdString(), password};
}

const ServiceInfo* find(const std::vector<ServiceInfo>& services, const std::string& name) {
    for (const auto& s : services)
        if (s.name == name) return &s;
    return nullptr;
}

using PrivilegedStandIn = StandIn;

TEST_F(PrivilegedStandIn, AnApplyChangesTheMacAndTheNextReadShowsIt) {
    EXPECT_EQ(PrivilegedRunner::run(applyTask, admin()), ApplyResult::ok());

    const nlohmann::json state = mac.dump();
    EXPECT_EQ(state["services"][0]["mode"], "manual");
    EXPECT_EQ(state["services"][0]["ip"], "192.168.1.50");
    EXPECT_EQ(state["services"][1]["mode"], "dhcp");

    const auto services = NetworkReader::readAll();
    const ServiceInfo* lan = find(services, "USB 10/100/1000 LAN");
    ASSERT_TRUE(lan && lan->config);
    EXPECT_EQ(lan->config->mode, CurrentConfig::Mode::manual());
    EXPECT_EQ(lan->config->ip, "192.168.1.50");
    EXPECT_EQ(lan->config->router, "192.168.1.1");
    EXPECT_EQ(lan->config->dns, std::vector<std::string>{"192.168.1.1"});
    const ServiceInfo* slot = find(services, "Thunderbolt Ethernet Slot 1");
    ASSERT_TRUE(slot && slot->config);
    EXPECT_EQ(slot->config->mode, CurrentConfig::Mode::dhcp());
}

TEST_F(PrivilegedStandIn, RefusedOrCancelledRunsChangeNothing) {
    const nlohmann::json before = mac.dump()["services"];
    EXPECT_EQ(PrivilegedRunner::run(applyTask, admin("wrong")), ApplyResult::badPassword());
    EXPECT_EQ(PrivilegedRunner::run(applyTask, Credentials{"nobody-else", "showtime"}), ApplyResult::badPassword());

    ASSERT_EQ(mac.ctl({"elevation-next", "-128"}).exitCode, 0);
    EXPECT_EQ(PrivilegedRunner::run(applyTask, admin()), ApplyResult::cancelled());
    ASSERT_EQ(mac.ctl({"elevation-next", "-60006"}).exitCode, 0);
    EXPECT_EQ(PrivilegedRunner::run(applyTask, admin()), ApplyResult::cancelled());
    ASSERT_EQ(mac.ctl({"elevation-next", "-60007"}).exitCode, 0);
    EXPECT_EQ(PrivilegedRunner::run(applyTask, admin()), ApplyResult::badPassword());

    // Without credentials the system's own prompt decides; here it is cancelled.
    EXPECT_EQ(PrivilegedRunner::run(applyTask, std::nullopt), ApplyResult::cancelled());
    EXPECT_EQ(mac.dump()["services"], before);

    ASSERT_EQ(mac.ctl({"system-prompt", "allow"}).exitCode, 0);
    EXPECT_EQ(PrivilegedRunner::run(applyTask, std::nullopt), ApplyResult::ok());
    EXPECT_EQ(mac.dump()["services"][0]["ip"], "192.168.1.50");
}

TEST_F(PrivilegedStandIn, AFailingCommandStopsTheScriptAndIsReportedAsItsMessage) {
    const PrivilegedTask task{{setDhcpSlot, {"/usr/sbin/networksetup", "-setdhcp", "Password Vault"}, setManualLAN},
                              "apply", std::nullopt};
    // The tool's refusal mentions a password, but a failed script is never a bad password.
    EXPECT_EQ(PrivilegedRunner::run(task, admin()),
              ApplyResult::failed("Password Vault is not a recognized network service.\n"
                                  "** Error: The parameters were not valid."));
    const nlohmann::json state = mac.dump();
    EXPECT_EQ(state["services"][1]["mode"], "dhcp");    // ran before the failing line
    EXPECT_EQ(state["services"][0]["mode"], "dhcp");    // never ran
}

TEST_F(PrivilegedStandIn, OutputThatReadsAsAnErrorFailsARunThatEndedWell) {
    const PrivilegedTask task{{}, "start the capture", std::string("echo 'Error: capture device busy'; exit 0")};
    EXPECT_EQ(PrivilegedRunner::run(task, admin()), ApplyResult::failed("Error: capture device busy"));
    EXPECT_EQ(PrivilegedRunner::run({{}, "start the capture", std::string("echo started")}, admin()), ApplyResult::ok());
}

TEST_F(PrivilegedStandIn, HostileServiceNamesArriveAsOneArgument) {
    const std::string hostile = "It's \"$(touch /tmp/vantrel-pwned)\"; `id` && \\ $HOME *";
    ASSERT_EQ(mac.ctl({"rename-service", "Wi-Fi", QString::fromStdString(hostile)}).exitCode, 0);
    mac.clearLog();
    const PrivilegedTask task{{{"/usr/sbin/networksetup", "-setmanual", hostile, "10.1.2.3", "255.0.0.0"}},
                              "apply “x” to " + hostile, std::nullopt};
    EXPECT_EQ(PrivilegedRunner::run(task, admin("showtime")), ApplyResult::ok());
    EXPECT_EQ(calls(), (std::vector<std::vector<std::string>>{
                           {"applescript-host"},
                           {"networksetup", "-setmanual", hostile, "10.1.2.3", "255.0.0.0"}}));
    const nlohmann::json state = mac.dump();
    EXPECT_EQ(state["services"][3]["name"], hostile);
    EXPECT_EQ(state["services"][3]["ip"], "10.1.2.3");
    EXPECT_FALSE(QFile::exists("/tmp/vantrel-pwned"));

    // A line break cannot be in a service name, but it still arrives whole.
    mac.clearLog();
    const std::string twoLines = "first\n'; echo second";
    EXPECT_EQ(PrivilegedRunner::run({{{"/usr/sbin/networksetup", "-setdhcp", twoLines}}, "apply", std::nullopt}, admin())
                  .kind,
              ApplyResult::Kind::failed);
    EXPECT_EQ(calls(), (std::vector<std::vector<std::string>>{{"applescript-host"}, {"networksetup", "-setdhcp", twoLines}}));
}

TEST_F(StandIn, AHungToolIsEndedAndTheNextReadWorks) {
    const auto old = Shell::timeLimit();
    ASSERT_EQ(mac.ctl({"hang-next", "networksetup:-listVLANs"}).exitCode, 0);
    // Each run is ended at the limit. One ended before it even met the fault (a slow start on a busy
    // machine) leaves the fault in place, and the run is tried again, with twice the time, until one has
    // hung on it.
    auto limit = std::chrono::milliseconds(300);
    for (int run = 0; run < 8 && !mac.dump()["faults"].empty(); ++run, limit *= 2) {
        Shell::setTimeLimit(limit);
        EXPECT_EQ(Shell::run("/usr/sbin/networksetup", {"-listVLANs"}), "");
    }
    ASSERT_TRUE(mac.dump()["faults"].empty());
    Shell::setTimeLimit(old);
    EXPECT_NE(Shell::run("/usr/sbin/networksetup", {"-listVLANs"}).find("VLAN User Defined Name: Stage"),
              std::string::npos);
}

using ReaderStandIn = StandIn;

TEST_F(ReaderStandIn, SnapshotOfAFixtureMac) {
    resetTo("reader-state.json");
    mac.clearLog();
    const NetworkReader::Snapshot snapshot = NetworkReader::snapshot();

    const std::string ethernetMac = "a4:83:e7:12:34:56";
    NetworkReader::Snapshot expected;
    expected.services = {
        {"LAN", true, "en7", "Ethernet",
         CurrentConfig{CurrentConfig::Mode::manual(), "10.0.0.5", "255.255.255.0", "10.0.0.1", {"10.0.0.1", "1.1.1.1"}},
         IfconfigInfo{true, true, "1000baseT <full-duplex>", {"10.0.0.5", "10.200.0.5"}, ethernetMac}},
        {"Wi-Fi", true, "en0", "Wi-Fi",
         CurrentConfig{CurrentConfig::Mode::dhcp(), "192.168.0.42", "255.255.255.0", "192.168.0.1", {}},
         IfconfigInfo{true, true, std::nullopt, {"192.168.0.42"}, "3c:22:fb:5a:91:0e"}},
        {"Stage", true, "vlan0", "Stage",
         CurrentConfig{CurrentConfig::Mode::manual(), "10.100.10.5", "255.255.255.0", std::nullopt, {}},
         IfconfigInfo{true, true, "1000baseT <full-duplex>", {"10.100.10.5"}, ethernetMac}},
        {"Spare", false, "en8", "Thunderbolt Ethernet", std::nullopt, std::nullopt},
        {"VPN", true, std::nullopt, "VPN", CurrentConfig{}, std::nullopt},
    };
    expected.vlans = {{"Stage", "en7", "vlan0", 10}};
    expected.vlanCapable = {"en7", "en8"};
    expected.serviceOrder = {"LAN", "Wi-Fi", "Stage", "Spare", "VPN"};
    expected.internetDevice = "en7";
    EXPECT_EQ(snapshot, expected);

    // The disabled service gets no tool run of its own; 5 listings + 2 × 4 enabled + 3 with a device.
    const auto all = calls();
    EXPECT_EQ(all.size(), 16u);
    for (const auto& call : all)
        for (const auto& argument : call) EXPECT_NE(argument, "Spare") << call[0];
    for (const auto& call : all)
        if (call[0] == "ifconfig") {
            EXPECT_NE(call.at(1), "en8");
        }
}

TEST_F(ReaderStandIn, AnUnpluggedAdapterAndALostLinkLeaveNoDefaultRoute) {
    resetTo("reader-state.json");
    ASSERT_EQ(mac.ctl({"unplug", "en7"}).exitCode, 0);
    ASSERT_EQ(mac.ctl({"link", "en0", "down"}).exitCode, 0);
    const NetworkReader::Snapshot snapshot = NetworkReader::snapshot();
    EXPECT_EQ(snapshot.internetDevice, std::nullopt);
    ASSERT_EQ(snapshot.services.size(), 5u);
    ASSERT_TRUE(snapshot.services[0].hardware);
    EXPECT_FALSE(snapshot.services[0].hardware->present);
    EXPECT_EQ(snapshot.services[0].state().kind, LinkState::Kind::adapterMissing);
    EXPECT_EQ(snapshot.services[1].state().kind, LinkState::Kind::noLink);
    EXPECT_EQ(snapshot.vlanCapable, std::set<std::string>{"en8"});
}

}  // namespace
