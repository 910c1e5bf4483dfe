// The stand-in for the Mac's network tools and its administrator facility, run as the application
// runs them: as separate processes, through the tool root's links.
#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "Support/MacnetsimHarness.h"
#include "Interfaces/LinkState.h"
#include "Interfaces/NetworkSetup.h"
#include "Interfaces/Routing.h"
#include "Interfaces/Traffic.h"
#include "Interfaces/VLAN.h"

using nlohmann::json;

namespace {

const std::string fixtures = std::string(VANTREL_FIXTURES) + "/macnetsim/";
const std::string notValid = "** Error: The parameters were not valid.\n";
const std::string needsAdmin = "** Error: Command requires admin privileges.\n";
const std::string badCredentials = "The administrator user name or password was incorrect.";

std::string loginName() { return getpwuid(getuid())->pw_name; }

CommandLine networksetupLine(std::vector<std::string> args) {
    args.insert(args.begin(), SimulatedMac::networksetup().toStdString());
    return args;
}

// The AppleScript source the application builds for a privileged run with credentials.
std::string credentialsSource(const std::vector<CommandLine>& lines, const std::string& user,
                              const std::string& password) {
    return "do shell script " + NetworkSetup::appleScriptString(NetworkSetup::shellScript(lines) + " 2>&1") +
           " user name " + NetworkSetup::appleScriptString(user) + " password " +
           NetworkSetup::appleScriptString(password) + " with administrator privileges";
}

std::string promptSource(const std::string& script) {
    return "do shell script " + NetworkSetup::appleScriptString(script) + " with prompt " +
           NetworkSetup::appleScriptString("Vantrel wants to change the network.") + " with administrator privileges";
}

json errorReport(int number, const std::string& message) { return {{"errorNumber", number}, {"errorMessage", message}}; }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Waits (at most ten seconds, so a broken tool fails the test instead of hanging it) until done() holds.
template <typename F>
bool eventually(F done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 10000) return false;
        QThread::msleep(5);
    }
    return true;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::vector<std::string> spaceSplit(const std::string& line) {
    std::vector<std::string> pieces;
    std::stringstream in(line);
    for (std::string piece; std::getline(in, piece, ' ');)
        if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

// The pieces of a device's rows in the netstat table: its link row first.
std::vector<std::vector<std::string>> netstatRows(const SimulatedMac& mac, const std::string& device) {
    const ToolRun r = mac.run(SimulatedMac::netstat(), {"-ibn"});
    EXPECT_EQ(r.exitCode, 0);
    std::vector<std::vector<std::string>> rows;
    for (const auto& line : lines(r.out)) {
        auto pieces = spaceSplit(line);
        if (!pieces.empty() && (pieces[0] == device || pieces[0] == device + "*")) rows.push_back(pieces);
    }
    return rows;
}

struct Listing {
    std::string fixture;
    QString (*program)();
    QStringList args;
};

// Compares each listing with its golden file; MACNETSIM_WRITE_GOLDEN=1 rewrites the files instead.
void expectGoldenListings(const SimulatedMac& mac, const std::string& folder, const std::vector<Listing>& listings) {
    const bool write = qEnvironmentVariableIsSet("MACNETSIM_WRITE_GOLDEN");
    if (write) std::filesystem::create_directories(fixtures + folder);
    for (const auto& l : listings) {
        SCOPED_TRACE(l.fixture);
        const ToolRun r = mac.run(l.program(), l.args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(contains(r.out, "\r"));
        const std::string path = fixtures + folder + "/" + l.fixture;
        if (write)
            std::ofstream(path, std::ios::binary) << r.out;
        else
            EXPECT_EQ(r.out, SimulatedMac::readFile(path));
    }
}

}  // namespace

// ---- formats ----

TEST(Macnetsim, DefaultStatePrintsTheMacFormats) {
    SimulatedMac mac(1000);
    mac.setNow(1010);  // ten seconds of traffic at the default rates
    expectGoldenListings(
        mac, "default",
        {
            {"listallnetworkservices.txt", SimulatedMac::networksetup, {"-listallnetworkservices"}},
            {"listnetworkserviceorder.txt", SimulatedMac::networksetup, {"-listnetworkserviceorder"}},
            {"getinfo-usb-lan.txt", SimulatedMac::networksetup, {"-getinfo", "USB 10/100/1000 LAN"}},
            {"getinfo-thunderbolt-ethernet.txt", SimulatedMac::networksetup, {"-getinfo", "Thunderbolt Ethernet Slot 1"}},
            {"getinfo-stage.txt", SimulatedMac::networksetup, {"-getinfo", "Stage"}},
            {"getinfo-wifi.txt", SimulatedMac::networksetup, {"-getinfo", "Wi-Fi"}},
            {"getinfo-thunderbolt-bridge.txt", SimulatedMac::networksetup, {"-getinfo", "Thunderbolt Bridge"}},
            {"getdnsservers-wifi.txt", SimulatedMac::networksetup, {"-getdnsservers", "Wi-Fi"}},
            {"getdnsservers-usb-lan.txt", SimulatedMac::networksetup, {"-getdnsservers", "USB 10/100/1000 LAN"}},
            {"getadditionalroutes-thunderbolt-ethernet.txt", SimulatedMac::networksetup,
             {"-getadditionalroutes", "Thunderbolt Ethernet Slot 1"}},
            {"getadditionalroutes-wifi.txt", SimulatedMac::networksetup, {"-getadditionalroutes", "Wi-Fi"}},
            {"listvlans.txt", SimulatedMac::networksetup, {"-listVLANs"}},
            {"listdevicesthatsupportvlan.txt", SimulatedMac::networksetup, {"-listdevicesthatsupportVLAN"}},
            {"ifconfig-lo0.txt", SimulatedMac::ifconfig, {"lo0"}},
            {"ifconfig-en0.txt", SimulatedMac::ifconfig, {"en0"}},
            {"ifconfig-en7.txt", SimulatedMac::ifconfig, {"en7"}},
            {"ifconfig-en8.txt", SimulatedMac::ifconfig, {"en8"}},
            {"ifconfig-bridge0.txt", SimulatedMac::ifconfig, {"bridge0"}},
            {"ifconfig-vlan0.txt", SimulatedMac::ifconfig, {"vlan0"}},
            {"ifconfig-gif0.txt", SimulatedMac::ifconfig, {"gif0"}},
            {"ifconfig-utun0.txt", SimulatedMac::ifconfig, {"utun0"}},
            {"ifconfig-awdl0.txt", SimulatedMac::ifconfig, {"awdl0"}},
            {"route-default.txt", SimulatedMac::route, {"-n", "get", "default"}},
            {"netstat-ibn.txt", SimulatedMac::netstat, {"-ibn"}},
        });
}

TEST(Macnetsim, EdgeStatePrintsTheMacFormats) {
    SimulatedMac mac;
    ASSERT_EQ(mac.ctl({"reset", QString::fromStdString(fixtures + "edge-state.json")}).exitCode, 0);
    std::vector<Listing> listings = {
        {"listallnetworkservices.txt", SimulatedMac::networksetup, {"-listallnetworkservices"}},
        {"listnetworkserviceorder.txt", SimulatedMac::networksetup, {"-listnetworkserviceorder"}},
        {"listvlans.txt", SimulatedMac::networksetup, {"-listVLANs"}},
        {"listdevicesthatsupportvlan.txt", SimulatedMac::networksetup, {"-listdevicesthatsupportVLAN"}},
        {"getdnsservers-ethernet.txt", SimulatedMac::networksetup, {"-getdnsservers", "Ethernet"}},
        {"getadditionalroutes-stage.txt", SimulatedMac::networksetup, {"-getadditionalroutes", "Stage (FOH) – Main"}},
        {"route-default.txt", SimulatedMac::route, {"-n", "get", "default"}},
        {"netstat-ibn.txt", SimulatedMac::netstat, {"-ibn"}},
    };
    const std::pair<const char*, const char*> services[] = {
        {"ethernet", "Ethernet"},        {"lab-bootp", "Lab BOOTP"},       {"some-vpn", "Some VPN"},
        {"tunnel", "Tunnel"},            {"ipv4-off", "IPv4 Off"},         {"unplugged-usb", "Unplugged USB"},
        {"stage", "Stage (FOH) – Main"}, {"old-adapter", "Old Adapter"},   {"wifi", "Wi-Fi"},
        {"camera-network", "Camera Network"},
    };
    for (const auto& [file, service] : services)
        listings.push_back({std::string("getinfo-") + file + ".txt", SimulatedMac::networksetup,
                            {"-getinfo", QString::fromUtf8(service)}});
    for (const char* device : {"en0", "en1", "en2", "en3", "en5", "en6", "utun3"})
        listings.push_back({std::string("ifconfig-") + device + ".txt", SimulatedMac::ifconfig, {device}});
    expectGoldenListings(mac, "edge", listings);
}

// A VPN holds the default route on its tunnel; the wired ports have no link; tunnels that are down.
TEST(Macnetsim, VPNStatePrintsTheMacFormats) {
    SimulatedMac mac;
    ASSERT_EQ(mac.ctl({"reset", QString::fromStdString(fixtures + "vpn-state.json")}).exitCode, 0);
    std::vector<Listing> listings = {
        {"listallnetworkservices.txt", SimulatedMac::networksetup, {"-listallnetworkservices"}},
        {"listnetworkserviceorder.txt", SimulatedMac::networksetup, {"-listnetworkserviceorder"}},
        {"listdevicesthatsupportvlan.txt", SimulatedMac::networksetup, {"-listdevicesthatsupportVLAN"}},
        {"getinfo-office-vpn.txt", SimulatedMac::networksetup, {"-getinfo", "Office VPN"}},
        {"getinfo-usb-lan.txt", SimulatedMac::networksetup, {"-getinfo", "USB 10/100/1000 LAN"}},
        {"route-default.txt", SimulatedMac::route, {"-n", "get", "default"}},
        {"netstat-ibn.txt", SimulatedMac::netstat, {"-ibn"}},
    };
    for (const char* device : {"lo0", "en0", "en7", "en8", "en9", "utun3", "utun4", "stf0"})
        listings.push_back({std::string("ifconfig-") + device + ".txt", SimulatedMac::ifconfig, {device}});
    expectGoldenListings(mac, "vpn", listings);
}

// The application's parsers, fed what the stand-in prints, find what the state holds.
TEST(Macnetsim, TheParsersReadEveryShapeThatIsPrinted) {
    for (const char* stateFile : {"", "edge-state.json", "vpn-state.json", "reader-state.json"}) {
        SCOPED_TRACE(stateFile);
        SimulatedMac mac;
        if (*stateFile) {
            ASSERT_EQ(mac.ctl({"reset", QString::fromStdString(fixtures + stateFile)}).exitCode, 0);
        }
        const json state = mac.dump();

        // Every present interface's link row, down ones and tunnels included; address rows add nothing.
        std::map<std::string, InterfaceCounters> expected;
        for (const auto& d : state["devices"]) {
            if (!d["present"].get<bool>()) continue;
            const json& c = d["counters"];
            auto count = [&](const char* key) { return c[key].get<std::uint64_t>(); };
            expected[d["name"].get<std::string>()] = {count("bytesIn"),  count("bytesOut"), count("packetsIn"),
                                                      count("packetsOut"), count("errorsIn"), count("errorsOut"),
                                                      0,                   d["mtu"].get<std::uint32_t>()};
        }
        EXPECT_EQ(NetstatCounters::parse(mac.run(SimulatedMac::netstat(), {"-ibn"}).out), expected);

        std::vector<std::string> capable;
        for (const auto& name : state["vlanCapable"])
            for (const auto& d : state["devices"])
                if (d["name"] == name && d["present"].get<bool>()) capable.push_back(name.get<std::string>());
        EXPECT_EQ(VLAN::parseCapableDevices(mac.ns({"-listdevicesthatsupportVLAN"}).out), capable);
    }
}

TEST(Macnetsim, DefaultRouteWithAndWithoutAGateway) {
    SimulatedMac mac;
    const auto defaultRoute = [&] {
        return ServiceOrder::parseDefaultRoute(mac.run(SimulatedMac::route(), {"-n", "get", "default"}).out);
    };
    EXPECT_EQ(defaultRoute(), (ServiceOrder::DefaultRoute{"en7", "192.168.1.1"}));

    ASSERT_EQ(mac.ctl({"reset", QString::fromStdString(fixtures + "vpn-state.json")}).exitCode, 0);
    const std::string report = mac.run(SimulatedMac::route(), {"-n", "get", "default"}).out;
    EXPECT_FALSE(contains(report, "gateway:"));
    EXPECT_EQ(defaultRoute(), (ServiceOrder::DefaultRoute{"utun3", std::nullopt}));
    // With the tunnel gone the service order decides again.
    ASSERT_EQ(mac.ctl({"unplug", "utun3"}).exitCode, 0);
    EXPECT_EQ(defaultRoute(), (ServiceOrder::DefaultRoute{"en0", "192.168.0.1"}));

    // A state naming a tunnel that does not exist, or a gateway that is no address, is refused.
    const std::string broken = mac.path("broken.json");
    const struct {
        std::string route;
        std::string mentions;
    } refused[] = {
        {R"({"device": "utun9"})", "state.defaultRoute.device names no device"},
        {R"({"device": "utun3", "gateway": "vpn"})", "state.defaultRoute.gateway is not an IPv4 address"},
        {R"({"device": "utun3", "via": "x"})", "state.defaultRoute.via is not a known field"},
    };
    for (const auto& r : refused) {
        json file = json::parse(SimulatedMac::readFile(fixtures + "vpn-state.json"));
        file["defaultRoute"] = json::parse(r.route);
        std::ofstream(broken, std::ios::trunc) << file.dump();
        const ToolRun reset = mac.ctl({"reset", QString::fromStdString(broken)});
        EXPECT_EQ(reset.exitCode, 2) << r.route;
        EXPECT_TRUE(contains(reset.err, r.mentions)) << reset.err;
    }
}

TEST(Macnetsim, InactivePortsReadAsNoLinkWithoutASpeed) {
    SimulatedMac mac;
    ASSERT_EQ(mac.ctl({"reset", QString::fromStdString(fixtures + "vpn-state.json")}).exitCode, 0);
    const struct {
        const char* device;
        const char* mediaLine;
        std::optional<std::string> media;
    } ports[] = {
        {"en7", "\tmedia: none\n", std::nullopt},
        {"en8", "\tmedia: autoselect <full-duplex>\n", std::nullopt},
        // Seen too: the selected media, then the active one in parentheses, which is none.
        {"en9", "\tmedia: autoselect (none)\n", "none"},
    };
    for (const auto& p : ports) {
        SCOPED_TRACE(p.device);
        const std::string report = mac.run(SimulatedMac::ifconfig(), {p.device}).out;
        EXPECT_TRUE(contains(report, std::string(p.mediaLine) + "\tstatus: inactive\n")) << report;
        const IfconfigInfo info = IfconfigInfo::parse(report);
        EXPECT_TRUE(info.present);
        EXPECT_EQ(info.linkActive, false);
        EXPECT_EQ(info.media, p.media);
        EXPECT_TRUE(info.addresses.empty());
        EXPECT_EQ(LinkState::evaluate(true, true, info, std::nullopt).kind, LinkState::Kind::noLink);
    }
    // With the cable back the active media shows in parentheses again.
    ASSERT_EQ(mac.ctl({"link", "en8", "up"}).exitCode, 0);
    EXPECT_EQ(IfconfigInfo::parse(mac.run(SimulatedMac::ifconfig(), {"en8"}).out).speedLabel(), "1 Gb/s");
}

TEST(Macnetsim, ADHCPLeaseWithoutARouterReadsAsNoRouter) {
    SimulatedMac mac;
    ASSERT_EQ(mac.ctl({"reset", QString::fromStdString(fixtures + "edge-state.json")}).exitCode, 0);
    const std::string info = mac.ns({"-getinfo", "Camera Network"}).out;
    EXPECT_TRUE(contains(info, "IP address: 172.20.5.20\nSubnet mask: 255.255.255.0\nRouter: (null)\n")) << info;
    const CurrentConfig config = NetworkSetup::parseInfo(info);
    EXPECT_EQ(config.mode, CurrentConfig::Mode::dhcp());
    EXPECT_EQ(config.ip, "172.20.5.20");
    EXPECT_EQ(config.router, std::nullopt);
}

TEST(Macnetsim, UnknownNamesGetTheToolsOwnErrors) {
    SimulatedMac mac;
    const struct {
        QString (*program)();
        QStringList args;
        std::string out, err;
        int exitCode;
    } cases[] = {
        {SimulatedMac::networksetup, {"-getinfo", "Nope"}, "Nope is not a recognized network service.\n" + notValid, "", 4},
        // Service names are exact: another letter case is another name.
        {SimulatedMac::networksetup, {"-getdnsservers", "wi-fi"}, "wi-fi is not a recognized network service.\n" + notValid, "", 4},
        {SimulatedMac::networksetup, {"-getadditionalroutes", ""}, " is not a recognized network service.\n" + notValid, "", 4},
        {SimulatedMac::networksetup, {"-getinfo"}, notValid, "", 4},
        {SimulatedMac::networksetup, {"-getinfo", "Wi-Fi", "extra"}, notValid, "", 4},
        {SimulatedMac::networksetup, {"-frobnicate"}, "** Error: Unknown command -frobnicate.\n", "", 4},
        {SimulatedMac::ifconfig, {"en9"}, "", "ifconfig: interface en9 does not exist\n", 1},
        {SimulatedMac::route, {"-n", "get", "10.0.0.1"}, "", "usage: route [-dnqtv] command [[modifiers] args]\n", 64},
        {SimulatedMac::netstat, {"-an"}, "", "usage: netstat -ibn\n", 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun r = mac.run(c.program(), c.args);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.exitCode, c.exitCode);
    }
    // The tool's command words are not case-sensitive.
    EXPECT_EQ(mac.ns({"-LISTALLNETWORKSERVICES"}).out, mac.ns({"-listallnetworkservices"}).out);
}

TEST(Macnetsim, UnpluggedAdapterAndLostLinkShowEverywhere) {
    SimulatedMac mac;
    ASSERT_EQ(mac.ctl({"unplug", "en7"}).exitCode, 0);
    EXPECT_EQ(mac.run(SimulatedMac::ifconfig(), {"en7"}).err, "ifconfig: interface en7 does not exist\n");
    // The VLAN on the unplugged adapter goes with it.
    EXPECT_EQ(mac.run(SimulatedMac::ifconfig(), {"vlan0"}).err, "ifconfig: interface vlan0 does not exist\n");
    // The service stays listed, without an address.
    EXPECT_TRUE(contains(mac.ns({"-listallnetworkservices"}).out, "\nUSB 10/100/1000 LAN\n"));
    EXPECT_FALSE(contains(mac.ns({"-getinfo", "USB 10/100/1000 LAN"}).out, "\nIP address: "));
    EXPECT_EQ(mac.ns({"-listdevicesthatsupportVLAN"}).out, "en8 (Thunderbolt Ethernet Slot 1)\n");
    EXPECT_TRUE(netstatRows(mac, "en7").empty());
    EXPECT_TRUE(netstatRows(mac, "vlan0").empty());
    // The next service in the order with a router takes the default route.
    EXPECT_TRUE(contains(mac.run(SimulatedMac::route(), {"-n", "get", "default"}).out,
                         "    gateway: 192.168.0.1\n  interface: en0\n"));

    ASSERT_EQ(mac.ctl({"link", "en0", "down"}).exitCode, 0);
    const ToolRun noRoute = mac.run(SimulatedMac::route(), {"-n", "get", "default"});
    EXPECT_EQ(noRoute.out, "");
    EXPECT_EQ(noRoute.err, "route: writing to routing socket: not in table\n");
    EXPECT_EQ(noRoute.exitCode, 1);
    const std::string wifi = mac.run(SimulatedMac::ifconfig(), {"en0"}).out;
    EXPECT_TRUE(contains(wifi, "\tmedia: autoselect\n\tstatus: inactive\n"));
    EXPECT_FALSE(contains(wifi, "\tinet "));

    ASSERT_EQ(mac.ctl({"plug", "en7"}).exitCode, 0);
    EXPECT_TRUE(contains(mac.run(SimulatedMac::route(), {"-n", "get", "default"}).out, "  interface: en7\n"));
    EXPECT_TRUE(contains(mac.run(SimulatedMac::ifconfig(), {"vlan0"}).out, "\tinet 10.100.10.5 netmask 0xffffff00"));
}

// ---- administrator rights ----

TEST(Macnetsim, ChangeCommandsNeedTheElevationMarker) {
    SimulatedMac mac;
    const json before = mac.dump();
    const QStringList changes[] = {
        {"-setdhcp", "Thunderbolt Ethernet Slot 1"},
        {"-setmanual", "Wi-Fi", "10.1.1.1", "255.255.255.0"},
        {"-setdnsservers", "Wi-Fi", "Empty"},
        {"-ordernetworkservices", "Wi-Fi", "USB 10/100/1000 LAN", "Thunderbolt Ethernet Slot 1", "Stage", "Thunderbolt Bridge"},
        {"-setadditionalroutes", "Thunderbolt Ethernet Slot 1"},
        {"-createVLAN", "Lighting", "en8", "20"},
        {"-deleteVLAN", "Stage", "en7", "10"},
    };
    for (const auto& args : changes) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ToolRun r = mac.ns(args);
        EXPECT_EQ(r.out, needsAdmin);
        EXPECT_NE(r.exitCode, 0);
    }
    const ToolRun add = mac.run(SimulatedMac::ifconfig(), {"en7", "alias", "10.200.0.5", "netmask", "255.255.255.0"});
    EXPECT_EQ(add.err, "ifconfig: ioctl (SIOCAIFADDR): Permission denied\n");
    EXPECT_NE(add.exitCode, 0);
    const ToolRun remove = mac.run(SimulatedMac::ifconfig(), {"lo0", "-alias", "127.0.0.1"});
    EXPECT_EQ(remove.err, "ifconfig: ioctl (SIOCDIFADDR): Permission denied\n");
    EXPECT_NE(remove.exitCode, 0);
    EXPECT_EQ(mac.dump(), before);
}

TEST(Macnetsim, PrivilegedScriptWithTheRightPasswordChangesTheState) {
    SimulatedMac mac;
    const std::vector<CommandLine> lines = {
        networksetupLine({"-setmanual", "Wi-Fi", "10.1.2.3", "255.255.255.0", "10.1.2.1"}),
        networksetupLine({"-setdnsservers", "Wi-Fi", "10.1.2.53", "10.1.2.54"}),
    };
    EXPECT_EQ(mac.elevate(credentialsSource(lines, loginName(), "showtime")), json({{"result", ""}}));

    EXPECT_EQ(mac.ns({"-getinfo", "Wi-Fi"}).out,
              "Manual Configuration\nIP address: 10.1.2.3\nSubnet mask: 255.255.255.0\nRouter: 10.1.2.1\n"
              "IPv6: Automatic\nIPv6 IP address: none\nIPv6 Router: none\nWi-Fi ID: 3c:22:fb:5a:91:0e\n");
    EXPECT_EQ(mac.ns({"-getdnsservers", "Wi-Fi"}).out, "10.1.2.53\n10.1.2.54\n");
    EXPECT_TRUE(contains(mac.run(SimulatedMac::ifconfig(), {"en0"}).out,
                         "\tinet 10.1.2.3 netmask 0xffffff00 broadcast 10.1.2.255\n"));
    const json wifi = mac.dump()["services"][3];
    EXPECT_EQ(wifi["name"], "Wi-Fi");
    EXPECT_EQ(wifi["mode"], "manual");
    EXPECT_EQ(wifi["ip"], "10.1.2.3");
    EXPECT_EQ(wifi["router"], "10.1.2.1");
    EXPECT_EQ(wifi["dns"], json({"10.1.2.53", "10.1.2.54"}));

    // A failing command stops the chain; its text comes back as the error message.
    const std::vector<CommandLine> failing = {
        networksetupLine({"-setdnsservers", "Wi-Fi", "Empty"}),
        networksetupLine({"-setmanual", "Nope", "10.1.2.3", "255.255.255.0"}),
    };
    EXPECT_EQ(mac.elevate(credentialsSource(failing, loginName(), "showtime")),
              errorReport(4, "Nope is not a recognized network service.\n** Error: The parameters were not valid."));
    EXPECT_EQ(mac.ns({"-getdnsservers", "Wi-Fi"}).out, "There aren't any DNS Servers set on Wi-Fi.\n");
}

TEST(Macnetsim, WrongCredentialsAreRefusedAndNothingRuns) {
    SimulatedMac mac;
    const json before = mac.dump();
    const std::vector<CommandLine> lines = {networksetupLine({"-setdhcp", "Thunderbolt Ethernet Slot 1"})};
    const std::pair<std::string, std::string> attempts[] = {
        {loginName(), "Showtime"},
        {loginName(), "showtime "},
        {loginName(), ""},
        {loginName() + "x", "showtime"},
        {"", "showtime"},
    };
    for (const auto& [user, password] : attempts) {
        SCOPED_TRACE(user + " / " + password);
        mac.clearLog();
        EXPECT_EQ(mac.elevate(credentialsSource(lines, user, password)), errorReport(-60005, badCredentials));
        EXPECT_EQ(mac.loggedCalls(), std::vector<json>{json({"applescript-host"})});
    }
    EXPECT_EQ(mac.dump(), before);
}

TEST(Macnetsim, PromptFormFollowsTheSystemPromptKnob) {
    SimulatedMac mac;
    const std::string marker = mac.path("ran");
    const std::string source = promptSource("touch " + NetworkSetup::shellQuote(marker));
    EXPECT_EQ(mac.elevate(source), errorReport(-128, "User canceled."));
    EXPECT_FALSE(std::filesystem::exists(marker));

    ASSERT_EQ(mac.ctl({"system-prompt", "allow"}).exitCode, 0);
    EXPECT_EQ(mac.elevate(source), json({{"result", ""}}));
    EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST(Macnetsim, ForcedElevationErrorsApplyToTheNextRunOnly) {
    SimulatedMac mac;
    const std::string source = credentialsSource({networksetupLine({"-listVLANs"})}, loginName(), "showtime");
    const std::pair<const char*, const char*> cases[] = {
        {"-128", "User canceled."},
        {"-60006", "The authorization was canceled by the user."},
        {"-60007", "The authorization was denied since no user interaction was possible."},
    };
    for (const auto& [number, message] : cases) {
        SCOPED_TRACE(number);
        ASSERT_EQ(mac.ctl({"elevation-next", number}).exitCode, 0);
        EXPECT_EQ(mac.elevate(source), errorReport(std::stoi(number), message));
        EXPECT_TRUE(mac.elevate(source).contains("result"));
    }
    EXPECT_EQ(mac.ctl({"elevation-next", "-60005"}).exitCode, 2);
}

TEST(Macnetsim, OnlyTheTwoSourceFormsAreAccepted) {
    SimulatedMac mac;
    ASSERT_EQ(mac.ctl({"system-prompt", "allow"}).exitCode, 0);
    const std::string rejected[] = {
        "",
        "display dialog \"hello\"",
        "do shell script \"true\" with administrator privileges",
        "do shell script \"true\" user name \"u\" with administrator privileges",
        "do shell script \"true\" user name \"u\" password \"p\"",
        "do shell script \"true\" with prompt \"p\"",
        "do shell script true with prompt \"p\" with administrator privileges",
        "do shell script \"true\\n\" with prompt \"p\" with administrator privileges",
        "do shell script \"true\" with prompt \"p with administrator privileges",
        "do shell script \"true\" with prompt \"p\" with administrator privileges and more",
        "do shell script \"true\" with prompt \"p\" with administrator privileges \"",
    };
    for (const auto& source : rejected) {
        SCOPED_TRACE(source);
        const json report = mac.elevate(source);
        EXPECT_EQ(report["errorNumber"], -2741);
        EXPECT_FALSE(report["errorMessage"].get<std::string>().empty());
    }
    // Keywords in any case, any white space between the words, a line feed at the end.
    EXPECT_EQ(mac.elevate("DO Shell script \"printf ok\"\n\twith PROMPT \"p\"  with administrator privileges\n"),
              json({{"result", "ok"}}));
}

TEST(Macnetsim, ScriptOutcomesBecomeAResultOrAnErrorNumber) {
    SimulatedMac mac;
    ASSERT_EQ(mac.ctl({"system-prompt", "allow"}).exitCode, 0);
    const struct {
        std::string script;
        json report;
    } cases[] = {
        {"printf 'a\\n\\n'", {{"result", "a\n"}}},
        {"printf 'no line feed'", {{"result", "no line feed"}}},
        {"echo out; echo '  err  ' >&2; exit 3", errorReport(3, "err")},
        {"echo '  only out  '; exit 4", errorReport(4, "only out")},
        {"exit 5", errorReport(5, "The command exited with a non-zero status.")},
        {"echo \"$VANTREL_SIM_ELEVATED\"", {{"result", "1"}}},
        {"cat; echo after", {{"result", "after"}}},  // standard input is empty
        {"printf '%s' \"back\\\\slash \\\"quoted\\\"\"", {{"result", "back\\slash \"quoted\""}}},
        {"printf '\\377\\n'", {{"result", "\xEF\xBF\xBD"}}},  // bytes that are not UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(mac.elevate(promptSource(c.script)), c.report);
    }
}

TEST(Macnetsim, PasswordNeverLeavesTheFacility) {
    SimulatedMac mac;
    const std::string password = "p4ss \"Wörd\" \\n $(id)";
    ASSERT_EQ(mac.ctl({"set-admin", "stagehand"}, password + "\n").exitCode, 0);
    mac.clearLog();
    // The script looks at everything it can see of its parent, the facility.
    const std::string script =
        "tr '\\0' ' ' < /proc/$PPID/cmdline; echo; tr '\\0' '\\n' < /proc/$PPID/environ; env";
    const std::string source = "do shell script " + NetworkSetup::appleScriptString(script) + " user name " +
                               NetworkSetup::appleScriptString("stagehand") + " password " +
                               NetworkSetup::appleScriptString(password) + " with administrator privileges";
    const json report = mac.elevate(source);
    ASSERT_TRUE(report.contains("result")) << report.dump();
    const std::string seen = report["result"];
    EXPECT_TRUE(contains(seen, "applescript-host"));
    EXPECT_FALSE(contains(seen, "Wörd"));
    EXPECT_EQ(mac.loggedCalls(), std::vector<json>{json({"applescript-host"})});
    EXPECT_FALSE(contains(SimulatedMac::readFile(mac.logPath()), "Wörd"));
    EXPECT_FALSE(contains(SimulatedMac::readFile(mac.statePath()), "Wörd"));
    EXPECT_EQ(mac.dump()["admin"]["user"], "stagehand");
}

TEST(Macnetsim, SetAdminReplacesTheAccount) {
    SimulatedMac mac;
    const std::vector<CommandLine> lines = {networksetupLine({"-listVLANs"})};
    ASSERT_EQ(mac.ctl({"set-admin", "stagehand"}, "n3w-secret\n").exitCode, 0);
    EXPECT_EQ(mac.elevate(credentialsSource(lines, loginName(), "showtime")), errorReport(-60005, badCredentials));
    EXPECT_EQ(mac.elevate(credentialsSource(lines, "stagehand", "n3w-secret\n")), errorReport(-60005, badCredentials));
    EXPECT_TRUE(mac.elevate(credentialsSource(lines, "stagehand", "n3w-secret")).contains("result"));
    const json admin = mac.dump()["admin"];
    EXPECT_EQ(admin["sha256"].get<std::string>().size(), 64u);
    EXPECT_FALSE(contains(SimulatedMac::readFile(mac.statePath()), "n3w-secret"));
    // A second account gets a fresh salt.
    ASSERT_EQ(mac.ctl({"set-admin", "stagehand"}, "n3w-secret").exitCode, 0);
    EXPECT_NE(mac.dump()["admin"]["salt"], admin["salt"]);
    EXPECT_TRUE(mac.elevate(credentialsSource(lines, "stagehand", "n3w-secret")).contains("result"));
    EXPECT_EQ(mac.ctl({"set-admin", "stagehand"}, "").exitCode, 2);
}

TEST(Macnetsim, HostileServiceNameArrivesAsOneArgument) {
    SimulatedMac mac;
    const std::string marker = mac.path("pwned");
    const std::string hostile =
        "Bob's \"LAN\" $(touch " + marker + ") `touch " + marker + "`; & | \\ -x * ' '' ";
    ASSERT_EQ(mac.ctl({"rename-service", "Wi-Fi", QString::fromStdString(hostile)}).exitCode, 0);
    mac.clearLog();
    const std::vector<CommandLine> script = {
        networksetupLine({"-setmanual", hostile, "10.1.2.3", "255.255.255.0"}),
        networksetupLine({"-setdnsservers", hostile, "Empty"}),
        networksetupLine({"-setadditionalroutes", hostile, "10.50.0.0", "255.255.0.0", "10.1.2.1"}),
        networksetupLine({"-ordernetworkservices", hostile, "USB 10/100/1000 LAN", "Thunderbolt Ethernet Slot 1", "Stage",
                          "Thunderbolt Bridge"}),
    };
    EXPECT_EQ(mac.elevate(credentialsSource(script, loginName(), "showtime")), json({{"result", ""}}));
    EXPECT_FALSE(std::filesystem::exists(marker));

    const auto calls = mac.loggedCalls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[1], json({"networksetup", "-setmanual", hostile, "10.1.2.3", "255.255.255.0"}));
    EXPECT_EQ(lines(mac.ns({"-listallnetworkservices"}).out)[1], hostile);
    EXPECT_EQ(lines(mac.ns({"-listnetworkserviceorder"}).out)[1], "(1) " + hostile);
    EXPECT_TRUE(contains(mac.ns({"-getinfo", QString::fromStdString(hostile)}).out,
                         "Manual Configuration\nIP address: 10.1.2.3\nSubnet mask: 255.255.255.0\nRouter: (null)\n"));
    EXPECT_EQ(mac.ns({"-getadditionalroutes", QString::fromStdString(hostile)}).out, "10.50.0.0 255.255.0.0 10.1.2.1\n");
    EXPECT_EQ(mac.ns({"-getdnsservers", QString::fromStdString(hostile)}).out,
              "There aren't any DNS Servers set on " + hostile + ".\n");
}

// ---- changes ----

TEST(Macnetsim, DHCPGivesTheLeaseOrASelfAssignedAddress) {
    SimulatedMac mac;
    const QString thunderbolt = "Thunderbolt Ethernet Slot 1";
    ASSERT_EQ(mac.ns({"-setdhcp", thunderbolt}, true).exitCode, 0);
    const std::string info = mac.ns({"-getinfo", thunderbolt}).out;
    const auto infoLines = lines(info);
    ASSERT_GE(infoLines.size(), 5u);
    EXPECT_EQ(infoLines[0], "DHCP Configuration");
    ASSERT_EQ(infoLines[1].rfind("IP address: 169.254.", 0), 0u) << info;
    EXPECT_EQ(infoLines[2], "Subnet mask: 255.255.0.0");
    EXPECT_EQ(infoLines[3], "Router: (null)");
    const std::string address = infoLines[1].substr(12);
    unsigned third = 0, fourth = 0;
    ASSERT_EQ(std::sscanf(address.c_str(), "169.254.%u.%u", &third, &fourth), 2);
    // 169.254.0.x and 169.254.255.x are reserved; hosts never pick them, nor a .0 or .255 host.
    EXPECT_TRUE(third >= 1 && third <= 254 && fourth >= 1 && fourth <= 254) << address;
    EXPECT_EQ(mac.ns({"-getinfo", thunderbolt}).out, info);  // the same address every time
    EXPECT_TRUE(contains(mac.run(SimulatedMac::ifconfig(), {"en8"}).out,
                         "\tinet " + address + " netmask 0xffff0000 broadcast 169.254.255.255\n"));
    EXPECT_TRUE(mac.dump()["services"][1]["ip"].is_null());

    // Manual without a router, then back to DHCP on the adapter that has a server.
    ASSERT_EQ(mac.ns({"-setmanual", "USB 10/100/1000 LAN", "10.0.0.9", "255.255.255.0"}, true).exitCode, 0);
    EXPECT_TRUE(contains(mac.ns({"-getinfo", "USB 10/100/1000 LAN"}).out, "\nRouter: (null)\n"));
    EXPECT_TRUE(contains(mac.run(SimulatedMac::route(), {"-n", "get", "default"}).out, "  interface: en0\n"));
    ASSERT_EQ(mac.ns({"-setdhcp", "USB 10/100/1000 LAN"}, true).exitCode, 0);
    EXPECT_EQ(mac.ns({"-getinfo", "USB 10/100/1000 LAN"}).out,
              SimulatedMac::readFile(fixtures + "default/getinfo-usb-lan.txt"));
}

TEST(Macnetsim, InvalidSettingsAreRefusedAndChangeNothing) {
    SimulatedMac mac;
    const json before = mac.dump();
    const QStringList refused[] = {
        {"-setmanual", "Wi-Fi", "10.0.0.256", "255.255.255.0"},
        {"-setmanual", "Wi-Fi", "10.0.0.1", "255.0.255.0"},
        {"-setmanual", "Wi-Fi", "10.0.0.1", "24"},
        {"-setmanual", "Wi-Fi", "10.0.0.1", "255.255.255.0", "gateway"},
        {"-setmanual", "Wi-Fi", " 10.0.0.1", "255.255.255.0"},
        {"-setmanual", "Wi-Fi", "10.0.0.1"},
        {"-setdnsservers", "Wi-Fi"},
        {"-setdnsservers", "Wi-Fi", "Empty", "10.0.0.1"},
        {"-setadditionalroutes", "Wi-Fi", "10.50.0.0", "255.255.0.0"},
        {"-setadditionalroutes", "Wi-Fi", "10.50.0.0", "/16", "10.0.0.1"},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args.join('|').toStdString());
        const ToolRun r = mac.ns(args, true);
        EXPECT_TRUE(contains(r.out, "** Error: The parameters were not valid.\n")) << r.out;
        EXPECT_NE(r.exitCode, 0);
    }
    const ToolRun badDNS = mac.ns({"-setdnsservers", "Wi-Fi", "10.0.0.1", "dns.example"}, true);
    EXPECT_EQ(badDNS.out, "dns.example is not a valid IP address.\n" + notValid);
    EXPECT_EQ(mac.dump(), before);

    // Addresses are kept as written, and IPv6 name servers are allowed.
    ASSERT_EQ(mac.ns({"-setdnsservers", "Wi-Fi", "010.000.000.001", "2001:db8::1"}, true).exitCode, 0);
    EXPECT_EQ(mac.ns({"-getdnsservers", "Wi-Fi"}).out, "010.000.000.001\n2001:db8::1\n");
    ASSERT_EQ(mac.ns({"-setdnsservers", "Wi-Fi", "empty"}, true).exitCode, 0);
    EXPECT_EQ(mac.ns({"-getdnsservers", "Wi-Fi"}).out, "There aren't any DNS Servers set on Wi-Fi.\n");
}

TEST(Macnetsim, ServiceOrderIsAPermutationOfTheServices) {
    SimulatedMac mac;
    const json before = mac.dump();
    const QStringList others = {"USB 10/100/1000 LAN", "Thunderbolt Ethernet Slot 1", "Stage", "Thunderbolt Bridge"};
    const ToolRun unknown = mac.ns(QStringList{"-ordernetworkservices", "Nope"} + others, true);
    EXPECT_EQ(unknown.out, "Nope is not a recognized network service.\n" + notValid);
    const QStringList incomplete[] = {others, QStringList{"Wi-Fi", "Wi-Fi"} + others};
    for (const auto& order : incomplete) {
        const ToolRun r = mac.ns(QStringList{"-ordernetworkservices"} + order, true);
        EXPECT_EQ(r.out, "** Error: The service order must name every network service exactly once.\n");
        EXPECT_NE(r.exitCode, 0);
    }
    EXPECT_EQ(mac.dump(), before);

    ASSERT_EQ(mac.ns(QStringList{"-ordernetworkservices", "Wi-Fi"} + others, true).exitCode, 0);
    EXPECT_EQ(mac.ns({"-listallnetworkservices"}).out,
              "An asterisk (*) denotes that a network service is disabled.\nWi-Fi\nUSB 10/100/1000 LAN\n"
              "Thunderbolt Ethernet Slot 1\nStage\n*Thunderbolt Bridge\n");
    EXPECT_TRUE(contains(mac.ns({"-listnetworkserviceorder"}).out,
                         "(1) Wi-Fi\n(Hardware Port: Wi-Fi, Device: en0)\n\n(2) USB 10/100/1000 LAN\n"));
    EXPECT_TRUE(contains(mac.run(SimulatedMac::route(), {"-n", "get", "default"}).out,
                         "    gateway: 192.168.0.1\n  interface: en0\n"));
}

TEST(Macnetsim, AdditionalRoutesAreReplacedOrCleared) {
    SimulatedMac mac;
    const QString service = "Thunderbolt Ethernet Slot 1";
    ASSERT_EQ(mac.ns({"-setadditionalroutes", service, "10.30.0.0", "255.255.0.0", "10.10.0.1"}, true).exitCode, 0);
    EXPECT_EQ(mac.ns({"-getadditionalroutes", service}).out, "10.30.0.0 255.255.0.0 10.10.0.1\n");
    ASSERT_EQ(mac.ns({"-setadditionalroutes", service}, true).exitCode, 0);
    EXPECT_EQ(mac.ns({"-getadditionalroutes", service}).out,
              "There are no additional IPv4 routes on Thunderbolt Ethernet Slot 1.\n");
}

TEST(Macnetsim, VLANsAreCreatedAndDeleted) {
    SimulatedMac mac;
    ASSERT_EQ(mac.ns({"-createVLAN", "Lighting", "en8", "20"}, true).exitCode, 0);
    EXPECT_EQ(mac.ns({"-listVLANs"}).out,
              SimulatedMac::readFile(fixtures + "default/listvlans.txt") +
                  "VLAN User Defined Name: Lighting\nParent Device: en8\nDevice (\"Hardware\" Port): vlan1\nTag: 20\n\n");
    EXPECT_TRUE(mac.ns({"-listallnetworkservices"}).out.ends_with("*Thunderbolt Bridge\nLighting\n"));
    EXPECT_TRUE(mac.ns({"-listnetworkserviceorder"}).out.ends_with(
        "(5) Lighting\n(Hardware Port: Lighting, Device: vlan1)\n\n"));
    EXPECT_TRUE(contains(mac.ns({"-getinfo", "Lighting"}).out, "DHCP Configuration\nIP address: 169.254."));
    const std::string vlan = mac.run(SimulatedMac::ifconfig(), {"vlan1"}).out;
    EXPECT_TRUE(contains(vlan, "\tether 64:4b:f0:10:2a:7c\n"));
    EXPECT_TRUE(contains(vlan, "\tvlan: 20 parent interface: en8\n"));
    EXPECT_TRUE(contains(vlan, "\tstatus: active\n"));

    const json before = mac.dump();
    const struct {
        QStringList args;
        std::string out;
    } refused[] = {
        {{"-createVLAN", "Other", "en7", "10"}, "** Error: A VLAN with tag 10 already exists on en7.\n"},
        {{"-createVLAN", "Other", "en0", "30"}, "** Error: en0 cannot carry a VLAN.\n"},
        {{"-createVLAN", "Other", "en42", "30"}, "** Error: en42 cannot carry a VLAN.\n"},
        {{"-createVLAN", "Wi-Fi", "en8", "30"}, "** Error: A network service named Wi-Fi already exists.\n"},
        {{"-createVLAN", "Other", "en8", "0"}, notValid},
        {{"-createVLAN", "Other", "en8", "4095"}, notValid},
        {{"-createVLAN", "Other", "en8", "+30"}, notValid},
        {{"-createVLAN", "", "en8", "30"}, notValid},
        {{"-deleteVLAN", "Lighting", "en8", "21"}, "** Error: There is no VLAN named Lighting with tag 21 on en8.\n"},
        {{"-deleteVLAN", "lighting", "en8", "20"}, "** Error: There is no VLAN named lighting with tag 20 on en8.\n"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.args.join('|').toStdString());
        const ToolRun r = mac.ns(c.args, true);
        EXPECT_EQ(r.out, c.out);
        EXPECT_NE(r.exitCode, 0);
    }
    EXPECT_EQ(mac.dump(), before);
    ASSERT_EQ(mac.ns({"-createVLAN", "Video", "en8", "4094"}, true).exitCode, 0);  // the highest tag

    // Deleting removes the VLAN, its interface and its service; the next VLAN takes the lowest free number.
    ASSERT_EQ(mac.ns({"-deleteVLAN", "Stage", "en7", "10"}, true).exitCode, 0);
    EXPECT_FALSE(contains(mac.ns({"-listallnetworkservices"}).out, "\nStage\n"));
    EXPECT_EQ(mac.run(SimulatedMac::ifconfig(), {"vlan0"}).err, "ifconfig: interface vlan0 does not exist\n");
    ASSERT_EQ(mac.ns({"-createVLAN", "Stage B", "en7", "11"}, true).exitCode, 0);
    EXPECT_TRUE(contains(mac.ns({"-listnetworkserviceorder"}).out, "(Hardware Port: Stage B, Device: vlan0)\n"));
    EXPECT_EQ(mac.ns({"-listdevicesthatsupportVLAN"}).out,
              SimulatedMac::readFile(fixtures + "default/listdevicesthatsupportvlan.txt"));
}

TEST(Macnetsim, TemporaryAliasesComeAndGo) {
    SimulatedMac mac;
    const QString ifconfig = SimulatedMac::ifconfig();
    ASSERT_EQ(mac.run(ifconfig, {"en7", "alias", "10.200.0.5", "netmask", "255.255.255.0"}, {}, true).exitCode, 0);
    EXPECT_TRUE(contains(mac.run(ifconfig, {"en7"}).out,
                         "\tinet 192.168.1.20 netmask 0xffffff00 broadcast 192.168.1.255\n"
                         "\tinet 10.200.0.5 netmask 0xffffff00 broadcast 10.200.0.255\n"));
    // Link row, link-local row, then the IPv4 rows in the order ifconfig lists them.
    const auto rows = netstatRows(mac, "en7");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3][2], "10.200/24");  // cut at the class: 10.200.0.0 has host bits of a class A
    EXPECT_EQ(rows[3][3], "10.200.0.5");

    // Adding the same address again changes its mask (hex masks as ifconfig takes them too).
    ASSERT_EQ(mac.run(ifconfig, {"en7", "alias", "10.200.0.5", "netmask", "0xffff0000"}, {}, true).exitCode, 0);
    const std::string twice = mac.run(ifconfig, {"en7"}).out;
    EXPECT_TRUE(contains(twice, "\tinet 10.200.0.5 netmask 0xffff0000 broadcast 10.200.255.255\n"));
    EXPECT_FALSE(contains(twice, "0xffffff00 broadcast 10.200.0.255"));

    ASSERT_EQ(mac.run(ifconfig, {"en7", "-alias", "10.200.0.5"}, {}, true).exitCode, 0);
    EXPECT_FALSE(contains(mac.run(ifconfig, {"en7"}).out, "10.200.0.5"));
    const struct {
        QStringList args;
        std::string err;
    } refused[] = {
        {{"en7", "-alias", "10.200.0.5"}, "ifconfig: ioctl (SIOCDIFADDR): Can't assign requested address\n"},
        {{"en7", "alias", "10.200.0.300", "netmask", "255.255.255.0"}, "ifconfig: 10.200.0.300: bad value\n"},
        {{"en7", "alias", "10.200.0.5", "netmask", "255.0.255.0"}, "ifconfig: 255.0.255.0: bad value\n"},
        {{"en9", "alias", "10.200.0.5", "netmask", "255.255.255.0"}, "ifconfig: interface en9 does not exist\n"},
        {{"en7", "alias", "10.200.0.5"}, "usage: ifconfig interface [alias address netmask mask | -alias address]\n"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun r = mac.run(ifconfig, c.args, {}, true);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.exitCode, 1);
    }
}

TEST(Macnetsim, AliasesAreDroppedWhenTheLinkGoesOrTheAdapterIsUnplugged) {
    SimulatedMac mac;
    const QString ifconfig = SimulatedMac::ifconfig();
    auto addAlias = [&](const QString& device, const QString& ip) {
        ASSERT_EQ(mac.run(ifconfig, {device, "alias", ip, "netmask", "255.255.255.0"}, {}, true).exitCode, 0);
    };
    auto aliasesOf = [&](const std::string& device) {
        const json state = mac.dump();
        for (const auto& d : state["devices"])
            if (d["name"] == device) return d["aliases"];
        return json();
    };

    // Link down: the device's aliases and its VLANs' go; other devices keep theirs; a link back up
    // brings nothing back.
    addAlias("en7", "10.200.0.5");
    addAlias("vlan0", "10.201.0.5");
    addAlias("en8", "10.202.0.5");
    ASSERT_EQ(mac.ctl({"link", "en7", "down"}).exitCode, 0);
    ASSERT_EQ(mac.ctl({"link", "en7", "up"}).exitCode, 0);
    EXPECT_EQ(aliasesOf("en7"), json::array());
    EXPECT_EQ(aliasesOf("vlan0"), json::array());
    EXPECT_EQ(aliasesOf("en8"), json::parse(R"([{"ip": "10.202.0.5", "mask": "255.255.255.0"}])"));
    EXPECT_FALSE(contains(mac.run(ifconfig, {"en7"}).out, "10.200.0.5"));
    EXPECT_FALSE(contains(mac.run(ifconfig, {"vlan0"}).out, "10.201.0.5"));

    // A link brought up again keeps what was added afterwards.
    addAlias("en7", "10.200.0.6");
    ASSERT_EQ(mac.ctl({"link", "en7", "up"}).exitCode, 0);
    EXPECT_TRUE(contains(mac.run(ifconfig, {"en7"}).out, "\tinet 10.200.0.6 netmask 0xffffff00"));

    // Unplugged and plugged back in: gone.
    ASSERT_EQ(mac.ctl({"unplug", "en8"}).exitCode, 0);
    ASSERT_EQ(mac.ctl({"plug", "en8"}).exitCode, 0);
    EXPECT_EQ(aliasesOf("en8"), json::array());
    EXPECT_FALSE(contains(mac.run(ifconfig, {"en8"}).out, "10.202.0.5"));

    // The loopback's own address is no temporary alias.
    ASSERT_EQ(mac.ctl({"link", "lo0", "down"}).exitCode, 0);
    EXPECT_EQ(aliasesOf("lo0"), json::parse(R"([{"ip": "127.0.0.1", "mask": "255.0.0.0"}])"));
}

// ---- test controls ----

TEST(Macnetsim, TrafficCountersAdvanceAtTheConfiguredRate) {
    SimulatedMac mac(2000);
    ASSERT_EQ(mac.ctl({"counters", "en8", "5000", "6000"}).exitCode, 0);
    ASSERT_EQ(mac.ctl({"rate", "en8", "1000", "250.5"}).exitCode, 0);
    using Bytes = std::pair<std::string, std::string>;  // received, sent
    auto bytes = [&] {
        const auto rows = netstatRows(mac, "en8");
        EXPECT_FALSE(rows.empty());
        if (rows.empty()) return Bytes();
        EXPECT_EQ(rows[0][2], "<Link#6>");
        return Bytes(rows[0][6], rows[0][9]);
    };
    EXPECT_EQ(bytes(), Bytes("5000", "6000"));
    mac.setNow(2010);
    EXPECT_EQ(bytes(), Bytes("15000", "8505"));
    // No traffic while the link is down; the row stays, its address row goes.
    ASSERT_EQ(mac.ctl({"link", "en8", "down"}).exitCode, 0);
    mac.setNow(2020);
    EXPECT_EQ(bytes(), Bytes("15000", "8505"));
    EXPECT_EQ(netstatRows(mac, "en8").size(), 1u);
    // Counters may go backwards (a reset adapter).
    ASSERT_EQ(mac.ctl({"counters", "en8", "10", "20"}).exitCode, 0);
    EXPECT_EQ(bytes(), Bytes("10", "20"));
    ASSERT_EQ(mac.ctl({"unplug", "en8"}).exitCode, 0);
    EXPECT_TRUE(netstatRows(mac, "en8").empty());
    // An interface that is down carries the "*" mark.
    const auto bridge = netstatRows(mac, "bridge0");
    ASSERT_EQ(bridge.size(), 1u);
    EXPECT_EQ(bridge[0][0], "bridge0*");

    EXPECT_EQ(mac.ctl({"rate", "en7", "-1", "0"}).exitCode, 2);
    EXPECT_EQ(mac.ctl({"counters", "en7", "12x", "0"}).exitCode, 2);
    EXPECT_EQ(mac.ctl({"counters", "en42", "1", "0"}).exitCode, 2);
}

TEST(Macnetsim, RenameServiceKeepsItsSettings) {
    SimulatedMac mac;
    const std::string before = mac.ns({"-getinfo", "Wi-Fi"}).out;
    ASSERT_EQ(mac.ctl({"rename-service", "Wi-Fi", "WLAN"}).exitCode, 0);
    EXPECT_EQ(mac.ns({"-getinfo", "WLAN"}).out, before);
    EXPECT_EQ(mac.ns({"-getinfo", "Wi-Fi"}).out, "Wi-Fi is not a recognized network service.\n" + notValid);
    EXPECT_TRUE(contains(mac.ns({"-listnetworkserviceorder"}).out, "(4) WLAN\n(Hardware Port: Wi-Fi, Device: en0)\n"));
    EXPECT_EQ(mac.ctl({"rename-service", "WLAN", "Stage"}).exitCode, 2);
    EXPECT_EQ(mac.ctl({"rename-service", "WLAN", "two\nlines"}).exitCode, 2);
    EXPECT_EQ(mac.ctl({"rename-service", "Nope", "Other"}).exitCode, 2);
}

TEST(Macnetsim, FailNextFailsOnlyTheNextMatchingRun) {
    SimulatedMac mac;
    ASSERT_EQ(mac.ctl({"fail-next", "networksetup:-getinfo", "** Error: simulated failure"}).exitCode, 0);
    ASSERT_EQ(mac.ctl({"fail-next", "ifconfig", "ifconfig: simulated"}).exitCode, 0);
    const std::string dns = mac.ns({"-getdnsservers", "Wi-Fi"}).out;
    EXPECT_EQ(dns, "192.168.0.1\n");
    const ToolRun failed = mac.ns({"-getinfo", "Wi-Fi"});
    EXPECT_EQ(failed.out, "** Error: simulated failure\n");
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(mac.ns({"-getinfo", "Wi-Fi"}).out, SimulatedMac::readFile(fixtures + "default/getinfo-wifi.txt"));
    const ToolRun ifconfigFailed = mac.run(SimulatedMac::ifconfig(), {"en0"});
    EXPECT_EQ(ifconfigFailed.err, "ifconfig: simulated\n");
    EXPECT_EQ(ifconfigFailed.exitCode, 1);
    EXPECT_EQ(mac.run(SimulatedMac::ifconfig(), {"en0"}).exitCode, 0);

    // Inside a privileged script the failure ends the script and becomes its error.
    ASSERT_EQ(mac.ctl({"fail-next", "networksetup:-setmanual", "** Error: The adapter is busy."}).exitCode, 0);
    const std::vector<CommandLine> lines = {networksetupLine({"-setmanual", "Wi-Fi", "10.1.2.3", "255.255.255.0"}),
                                            networksetupLine({"-setdnsservers", "Wi-Fi", "Empty"})};
    EXPECT_EQ(mac.elevate(credentialsSource(lines, loginName(), "showtime")),
              errorReport(1, "** Error: The adapter is busy."));
    EXPECT_EQ(mac.ns({"-getdnsservers", "Wi-Fi"}).out, dns);
    EXPECT_EQ(mac.ctl({"fail-next", "ping", "x"}).exitCode, 2);
}

TEST(Macnetsim, HangNextHangsOneRunWithoutHoldingTheState) {
    SimulatedMac mac;
    ASSERT_EQ(mac.ctl({"hang-next", "networksetup:-getinfo"}).exitCode, 0);
    QProcess hung;
    mac.start(hung, SimulatedMac::networksetup(), {"-getinfo", "Wi-Fi"});
    ASSERT_TRUE(hung.waitForStarted());
    // Once the knob is used up the run is hanging; other runs go on meanwhile.
    ASSERT_TRUE(eventually([&] { return mac.dump()["faults"].empty(); }));
    EXPECT_EQ(mac.ns({"-getdnsservers", "Wi-Fi"}).out, "192.168.0.1\n");
    EXPECT_FALSE(hung.waitForFinished(300));
    hung.kill();
    hung.waitForFinished(-1);
    EXPECT_TRUE(hung.readAllStandardOutput().isEmpty());
    EXPECT_EQ(mac.ns({"-getinfo", "Wi-Fi"}).out, SimulatedMac::readFile(fixtures + "default/getinfo-wifi.txt"));
}

TEST(Macnetsim, HungToolInsideAPrivilegedScriptDiesWithTheFacility) {
    SimulatedMac mac;
    ASSERT_EQ(mac.ctl({"hang-next", "networksetup:-setdhcp"}).exitCode, 0);
    const std::string pidFile = mac.path("tool.pid");
    const std::string script = "echo $$ > " + NetworkSetup::shellQuote(pidFile) + "; exec " +
                               NetworkSetup::shellQuote(SimulatedMac::networksetup().toStdString()) + " -setdhcp Wi-Fi";
    const std::string source = "do shell script " + NetworkSetup::appleScriptString(script) + " user name " +
                               NetworkSetup::appleScriptString(loginName()) + " password \"showtime\"" +
                               " with administrator privileges";
    QProcess host;
    mac.start(host, SimulatedMac::applescriptHost(), {});
    ASSERT_TRUE(host.waitForStarted());
    host.write(source.data(), qint64(source.size()));
    host.waitForBytesWritten(-1);
    host.closeWriteChannel();
    ASSERT_TRUE(eventually([&] { return mac.dump()["faults"].empty(); }));
    const pid_t tool = std::stoi(SimulatedMac::readFile(pidFile));
    ASSERT_EQ(::kill(tool, 0), 0);  // the tool hangs
    host.kill();
    host.waitForFinished(-1);
    // The hanging tool must not outlive the facility (gone, or a zombie awaiting its reaper).
    auto alive = [tool] {
        std::ifstream stat("/proc/" + std::to_string(tool) + "/stat");
        std::string pid, name, state;
        return stat >> pid >> name >> state && state != "Z";
    };
    EXPECT_TRUE(eventually([&] { return !alive(); }));
}

TEST(Macnetsim, CallLogRecordsEveryRun) {
    SimulatedMac mac;
    mac.clearLog();
    mac.ns({"-getinfo", "USB 10/100/1000 LAN"});
    mac.run(SimulatedMac::ifconfig(), {"en7"});
    mac.run(SimulatedMac::route(), {"-n", "get", "default"});
    mac.run(SimulatedMac::netstat(), {"-ibn"});
    mac.elevate(credentialsSource({networksetupLine({"-setdhcp", "Wi-Fi"})}, loginName(), "showtime"));
    mac.ctl({"link", "en0", "up"});
    const std::vector<json> expected = {
        {"networksetup", "-getinfo", "USB 10/100/1000 LAN"},
        {"ifconfig", "en7"},
        {"route", "-n", "get", "default"},
        {"netstat", "-ibn"},
        {"applescript-host"},
        {"networksetup", "-setdhcp", "Wi-Fi"},
        {"macnetsim", "ctl", "link", "en0", "up"},
    };
    EXPECT_EQ(mac.loggedCalls(), expected);
}

TEST(Macnetsim, ConcurrentRunsKeepTheStateWhole) {
    SimulatedMac mac;
    constexpr int writers = 24;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < writers; ++i) {
        auto writer = std::make_unique<QProcess>();
        mac.start(*writer, SimulatedMac::ifconfig(),
                  {"en8", "alias", QString("10.77.0.%1").arg(i + 1), "netmask", "255.255.255.0"}, true);
        processes.push_back(std::move(writer));
        auto reader = std::make_unique<QProcess>();
        mac.start(*reader, SimulatedMac::networksetup(), {"-listallnetworkservices"});
        processes.push_back(std::move(reader));
    }
    const std::string listing = SimulatedMac::readFile(fixtures + "default/listallnetworkservices.txt");
    for (size_t i = 0; i < processes.size(); ++i) {
        const ToolRun r = SimulatedMac::finish(*processes[i]);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        if (i % 2) {
            EXPECT_EQ(r.out, listing);
        }
    }
    const json state = mac.dump();
    std::set<std::string> aliases;
    for (const auto& device : state["devices"])
        if (device["name"] == "en8")
            for (const auto& alias : device["aliases"]) aliases.insert(alias["ip"].get<std::string>());
    EXPECT_EQ(aliases.size(), size_t(writers));
    // No temporary file is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(mac.path("")))
        EXPECT_FALSE(contains(entry.path().filename().string(), ".tmp.")) << entry.path();
}

TEST(Macnetsim, StateFileIsCreatedFromTheDefaultWhenMissing) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("VANTREL_SIM_STATE");
    env.remove("VANTREL_SIM_LOG");
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(SimulatedMac::networksetup());
    process.setArguments({"-listallnetworkservices"});
    process.start();
    const ToolRun r = SimulatedMac::finish(process);
    EXPECT_EQ(r.out, SimulatedMac::readFile(fixtures + "default/listallnetworkservices.txt"));
    const std::string created = SimulatedMac::readFile(home.path().toStdString() + "/data/macnetsim/state.json");
    ASSERT_FALSE(created.empty());
    const json state = json::parse(created);
    EXPECT_TRUE(state["admin"]["user"].is_null());
    EXPECT_FALSE(contains(created, "showtime"));
}

TEST(Macnetsim, BrokenStateIsReportedAndResetRecovers) {
    SimulatedMac mac;
    const struct {
        std::string content;
        std::string mentions;
    } broken[] = {
        {"{", "is not JSON"},
        {R"({"services": [{"nmae": "x"}], "admin": {"salt": "00", "sha256": ""}})", "state.services[0].name is missing"},
        {R"({"services": [{"name": "x", "nmae": "x"}], "admin": {"salt": "00", "sha256": "00"}})",
         "state.services[0].nmae is not a known field"},
        {R"({"devices": [{"name": "en0", "kind": "token-ring"}], "admin": {"salt": "00", "sha256": "00"}})",
         "state.devices[0].kind must be one of"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.content);
        std::ofstream(mac.statePath(), std::ios::trunc) << b.content;
        const ToolRun r = mac.ns({"-listallnetworkservices"});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(contains(r.err, "networksetup: simulated state: ")) << r.err;
        EXPECT_TRUE(contains(r.err, b.mentions)) << r.err;
        EXPECT_EQ(SimulatedMac::readFile(mac.statePath()), b.content);  // left for a person to look at
    }
    EXPECT_EQ(mac.run(SimulatedMac::applescriptHost(), {}, promptSource("true")).exitCode, 2);
    ASSERT_EQ(mac.ctl({"reset"}).exitCode, 0);
    EXPECT_EQ(mac.ns({"-listallnetworkservices"}).out,
              SimulatedMac::readFile(fixtures + "default/listallnetworkservices.txt"));
    EXPECT_EQ(mac.ctl({"reset", QString::fromStdString(mac.path("missing.json"))}).exitCode, 2);
}

TEST(Macnetsim, DelayedToolLogsItsWaitSoOverlapsShow) {
    SimulatedMac mac;
    mac.clearLog();
    auto start = [&](QProcess& process, const QString& program, const QStringList& args, const QString& delay) {
        QProcessEnvironment env = mac.environment();
        env.insert("VANTREL_SIM_DELAY", delay);
        process.setProcessEnvironment(env);
        process.setProgram(program);
        process.setArguments(args);
        process.start();
    };
    auto netstatCalls = [&] {
        std::vector<json> calls;
        for (const auto& call : mac.loggedCalls())
            if (call[0] == "netstat") calls.push_back(call);
        return calls;
    };
    // A long run, and a short one inside it: the log shows the second begin and end within the first.
    QProcess slow, quick, other;
    start(slow, SimulatedMac::netstat(), {"-ibn"}, "route=x,netstat=600");
    ASSERT_TRUE(eventually([&] { return netstatCalls().size() == 2; }));
    start(quick, SimulatedMac::netstat(), {"-ibn"}, "netstat=0.05");
    ASSERT_TRUE(quick.waitForFinished(20000));
    EXPECT_EQ(quick.exitCode(), 0);
    EXPECT_FALSE(NetstatCounters::parse(quick.readAllStandardOutput().toStdString()).empty());
    const std::vector<json> expected = {{"netstat", "-ibn"}, {"netstat", "begin"}, {"netstat", "-ibn"},
                                        {"netstat", "begin"}, {"netstat", "end"}};
    EXPECT_EQ(netstatCalls(), expected);
    slow.kill();
    slow.waitForFinished();

    // Other tools, and entries that are not a positive number of seconds, are not delayed.
    mac.clearLog();
    start(other, SimulatedMac::route(), {"-n", "get", "default"}, "route=x,netstat=600");
    ASSERT_TRUE(other.waitForFinished(20000));
    start(quick, SimulatedMac::netstat(), {"-ibn"}, "netstat=-1");
    ASSERT_TRUE(quick.waitForFinished(20000));
    EXPECT_EQ(mac.loggedCalls(), (std::vector<json>{{"route", "-n", "get", "default"}, {"netstat", "-ibn"}}));
}
