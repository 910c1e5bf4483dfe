// The UniFi screen's rules: caption, selection, port table, VLAN lines, client search and rows, site groups.
#include <gtest/gtest.h>

#include "Switches/UniFiScreen.h"

namespace {

using namespace UniFiScreen;
using Json = nlohmann::json;

UniFi::Device device(const std::string& id, std::optional<std::string> name, bool hasPorts = false,
                     std::optional<std::string> mac = std::nullopt) {
    UniFi::Device d;
    d.id = id;
    d.name = std::move(name);
    d.hasPorts = hasPorts;
    d.macAddress = std::move(mac);
    return d;
}

UniFi::Client client(const std::string& id, std::optional<std::string> name, std::optional<std::string> mac,
                     std::optional<std::string> uplink = std::nullopt, std::optional<std::string> type = std::nullopt,
                     std::optional<std::string> ip = std::nullopt) {
    UniFi::Client c;
    c.id = id;
    c.name = std::move(name);
    c.macAddress = std::move(mac);
    c.uplinkDeviceId = std::move(uplink);
    c.type = std::move(type);
    c.ipAddress = std::move(ip);
    return c;
}

UniFi::PortLocation at(const std::string& switchID, std::optional<std::int64_t> port, bool wireless = false) {
    UniFi::PortLocation location;
    location.switchName = "sw";
    location.switchDeviceID = switchID;
    location.port = port;
    location.wireless = wireless;
    return location;
}

TEST(UniFiScreenRules, StatusCaption) {
    EXPECT_EQ(statusCaption(std::nullopt, std::nullopt, 1), "1 console");
    EXPECT_EQ(statusCaption(std::nullopt, std::nullopt, 0), "0 consoles");
    EXPECT_EQ(statusCaption(std::string("Matched by router MAC"), std::string("74:ac:b9:00:00:01"), 2),
              "Matched by router MAC \u00B7 router 74:ac:b9:00:00:01 \u00B7 2 consoles");
    EXPECT_EQ(statusCaption(std::nullopt, std::string("74:ac"), 3), "router 74:ac \u00B7 3 consoles");
}

TEST(UniFiScreenRules, SelectionRepair) {
    const std::vector<UniFi::Device> devices{device("ap", "AP"), device("sw", "Switch", true), device("gw", "GW", true)};
    const std::vector<UniFi::Device> none{device("ap", "AP")};
    struct Case {
        std::optional<std::string> selected;
        std::vector<UniFi::Device> devices;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases{
        {std::string("gw"), devices, std::string("gw")},
        {std::string("__clients"), devices, std::string("__clients")},
        {std::string("__clients"), {}, std::string("__clients")},
        {std::string("gone"), devices, std::string("sw")},
        {std::nullopt, devices, std::string("sw")},
        {std::string("gone"), none, std::string("ap")},
        {std::string("gone"), {}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(repairedSelection(c.selected, c.devices), c.expected) << c.selected.value_or("-");
}

TEST(UniFiScreenRules, DeviceLines) {
    UniFi::Device d = device("d1", "Stage switch");
    d.model = "USW-24";
    d.ipAddress = "10.1.0.2";
    d.macAddress = "74:AC:B9:00:00:02";
    d.firmwareVersion = "7.0.50";
    d.state = "ONLINE";
    EXPECT_EQ(deviceSubtitle(d), "USW-24 \u00B7 10.1.0.2");
    EXPECT_EQ(deviceDetails(d), "USW-24 \u00B7 10.1.0.2 \u00B7 74:AC:B9:00:00:02 \u00B7 fw 7.0.50 \u00B7 ONLINE");
    d.ipAddress.reset();
    d.firmwareVersion.reset();
    EXPECT_EQ(deviceSubtitle(d), "USW-24");
    EXPECT_EQ(deviceDetails(d), "USW-24 \u00B7 74:AC:B9:00:00:02 \u00B7 ONLINE");
    EXPECT_EQ(deviceSubtitle(device("x", std::nullopt)), "");
}

TEST(UniFiScreenRules, Speeds) {
    const std::vector<std::pair<std::optional<std::int64_t>, std::string>> cases{
        {std::nullopt, "Up"}, {0, "0 Mb/s"},       {999, "999 Mb/s"}, {1000, "1 Gb/s"},
        {2500, "2 Gb/s"},     {100000, "100 Gb/s"}, {-5, "-5 Mb/s"},
    };
    for (const auto& [mbps, text] : cases) EXPECT_EQ(speed(mbps), text);
}

TEST(UniFiScreenRules, PoECells) {
    auto port = [](std::optional<std::string> state, std::optional<bool> enabled = std::nullopt, bool poe = true) {
        UniFi::Port p;
        p.idx = 3;
        if (poe) p.poe = UniFi::PoE{enabled, std::move(state), std::string("802.3at")};
        return p;
    };
    EXPECT_EQ(poeCell(port(std::nullopt, std::nullopt, false), false).text, "\u2014");
    EXPECT_EQ(poeCell(port(std::nullopt), false).text, "Off");
    EXPECT_EQ(poeCell(port(std::string("DOWN")), false).text, "Off");
    const PoECell on = poeCell(port(std::string("UP")), false);
    EXPECT_EQ(on.text, "On");
    EXPECT_TRUE(on.orange && on.powerCycle && on.powerCycleEnabled);
    EXPECT_EQ(on.standard, "802.3at");
    EXPECT_FALSE(poeCell(port(std::string("UP")), true).powerCycleEnabled);                 // busy
    EXPECT_FALSE(poeCell(port(std::string("UP"), false), false).powerCycleEnabled);         // PoE off
    EXPECT_TRUE(poeCell(port(std::string("UP"), true), false).powerCycleEnabled);
    const PoECell limited = poeCell(port(std::string("LIMITED")), false);
    EXPECT_EQ(limited.text, "Limited");
    EXPECT_EQ(limited.help, "The console reports PoE on this port as limited.");
    EXPECT_FALSE(limited.powerCycle);
    const PoECell other = poeCell(port(std::string("POWER FAULT")), false);
    EXPECT_EQ(other.text, "Power Fault");
    EXPECT_EQ(other.help, "");
    const PoECell lower = poeCell(port(std::string("up")), false);
    EXPECT_EQ(lower.text, "Up");
    EXPECT_FALSE(lower.powerCycle);
}

TEST(UniFiScreenRules, AttachedByPort) {
    const UniFi::Device sw = device("sw", "Switch", true, std::string("74:ac:b9:00:00:02"));
    UniFi::Device ap = device("ap", std::nullopt, false, std::string("74:AC:B9:00:00:03"));
    ap.model = "U6-Pro";
    ap.ipAddress = "10.0.0.3";
    const std::vector<UniFi::Device> devices{sw, ap};
    const std::vector<UniFi::Client> clients{
        client("c1", std::string("beta"), std::string("00:00:00:00:00:01"), std::string("sw"), std::nullopt, std::string("10.0.0.11")),
        client("c2", std::string("Alpha"), std::string("00:00:00:00:00:02")),
        client("c3", std::string("alpha2"), std::string("00-00-00-00-00-03")),
        client("c4", std::nullopt, std::string("74:ac:b9:00:00:03")),  // the access point, as a client without a name
        client("c5", std::string("Phone"), std::string("00:00:00:00:00:05")),
    };
    const PortMap map{
        {"000000000001", at("sw", 4)},
        {"000000000002", at("sw", 4)},
        {"000000000003", at("sw", 4)},
        {"74acb9000003", at("sw", 4)},
        {"000000000005", at("sw", 4, true)},   // over Wi-Fi: no port
        {"000000000006", at("other", 4)},      // another switch
        {"000000000007", at("sw", std::nullopt)},
        {"00000000000a", at("sw", 9)},          // known nowhere
    };
    const Names names{{"000000000001", "beta"}};
    const ClientNetworks networks{{"000000000001", {"Stage", 20}}, {"000000000002", {"Crew", std::nullopt}}};
    const auto byPort = attachedByPort(sw, map, clients, devices, names, networks);
    ASSERT_EQ(byPort.size(), 2u);
    std::vector<std::string> order;
    for (const auto& entry : byPort.at(4)) order.push_back(entry.name);
    EXPECT_EQ(order, (std::vector<std::string>{"U6-Pro", "Alpha", "alpha2", "beta"}));
    const auto& four = byPort.at(4);
    EXPECT_TRUE(four[0].isUniFi);
    EXPECT_EQ(four[0].ip, "10.0.0.3");
    EXPECT_EQ(four[0].mac, "74acb9000003");
    EXPECT_EQ(four[1].network, "Crew");
    EXPECT_EQ(four[3].network, "Stage \u00B7 VLAN 20");
    EXPECT_EQ(four[3].ip, "10.0.0.11");
    EXPECT_FALSE(four[3].symbol);
    EXPECT_EQ(byPort.at(9)[0].name, "00:00:00:00:00:0a");
    EXPECT_FALSE(byPort.at(9)[0].ip);

    // Equal names keep the map's order, by MAC.
    const PortMap twins{{"000000000009", at("sw", 1)}, {"000000000008", at("sw", 1)}};
    const auto same = attachedByPort(sw, twins, {}, {}, {{"000000000008", "Cam"}, {"000000000009", "cam"}}, {});
    EXPECT_EQ(same.at(1)[0].mac, "000000000008");

    // The port of a client on a device.
    EXPECT_EQ(portOf(clients[0], sw, map), 4);
    EXPECT_EQ(portOf(clients[4], sw, map), std::nullopt);  // wireless
    EXPECT_EQ(portOf(client("x", std::nullopt, std::string("00:00:00:00:00:06")), sw, map), std::nullopt);
    EXPECT_EQ(portOf(client("x", std::nullopt, std::nullopt), sw, map), std::nullopt);
}

TEST(UniFiScreenRules, ClientsThroughADeviceWithoutAPort) {
    UniFi::Device sw = device("sw", "Switch", true);
    sw.ports.push_back(UniFi::Port{});
    sw.ports.back().idx = 2;
    const std::vector<UniFi::Client> clients{
        client("b", std::string("beta"), std::string("00:00:00:00:00:01"), std::string("sw")),
        client("a", std::string("Alpha"), std::string("00:00:00:00:00:02"), std::string("sw")),
        client("n", std::nullopt, std::nullopt, std::string("sw")),
        client("p", std::string("Ported"), std::string("00:00:00:00:00:04"), std::string("sw")),
        client("o", std::string("Other"), std::string("00:00:00:00:00:05"), std::string("ap")),
    };
    const PortMap map{{"000000000004", at("sw", 2)}};
    std::vector<std::string> ids;
    for (const auto& c : clientsWithoutPort(sw, clients, map)) ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"n", "a", "b"}));
    EXPECT_EQ(clientsTitle(sw, 3), "Also connected (port not reported) (3)");
    EXPECT_EQ(clientsTitle(device("ap", "AP"), 1), "Connected through this device (1)");
}

TEST(UniFiScreenRules, VLANLinesAndTheSummary) {
    UniFi::Device sw = device("sw", "Switch", true, std::string("74:ac:b9:00:00:02"));
    for (int idx = 1; idx <= 12; ++idx) {
        UniFi::Port port;
        port.idx = idx;
        sw.ports.push_back(port);
    }
    const std::vector<UniFi::LegacyNetwork> networks{
        {"n-stage", "Stage", 20, "corporate"}, {"n-default", "Default", std::nullopt, "corporate"}, {"n-guest", "Guest", 30, "guest"}};
    auto settings = [](UniFi::PortVLANs::Tagged tagged, std::optional<std::string> native = std::string("n-default")) {
        return UniFi::PortVLANs{std::move(native), std::move(tagged), std::nullopt};
    };
    PortVLANMap vlans;
    for (int idx = 1; idx <= 12; ++idx) vlans["74acb9000002"][idx] = settings(UniFi::PortVLANs::All{});
    VLANSummary summary = vlanSummary(sw, vlans, networks);
    EXPECT_EQ(summary.line, "All ports: Default \u00B7 tagged all");
    EXPECT_FALSE(summary.mixed);
    EXPECT_TRUE(summary.cells.empty());

    vlans["74acb9000002"][12] = settings(UniFi::PortVLANs::None{});
    summary = vlanSummary(sw, vlans, networks);
    EXPECT_EQ(summary.line, "Most ports: Default \u00B7 tagged all");
    EXPECT_TRUE(summary.mixed);
    EXPECT_EQ(summary.cells, (std::map<std::int64_t, std::string>{{12, "Default \u00B7 tagged none"}}));

    const std::vector<std::pair<UniFi::PortVLANs, VLANLines>> cases{
        {settings(UniFi::PortVLANs::AllExcept{{"n-guest", "n-gone", "n-stage"}}, std::string("n-stage")),
         {"Stage \u00B7 VLAN 20", "all except Guest, Stage"}},
        {settings(UniFi::PortVLANs::AllExcept{{"n-gone"}}), {"Default", "all"}},
        {settings(UniFi::PortVLANs::AllExcept{{}}), {"Default", "all"}},
        {settings(UniFi::PortVLANs::Unknown{}, std::string("n-unknown")), {"Default", "\u2014"}},
        {settings(UniFi::PortVLANs::None{}, std::nullopt), {"Default", "none"}},
    };
    for (const auto& [setting, lines] : cases) {
        PortVLANMap one{{"74acb9000002", {{1, setting}}}};
        EXPECT_EQ(vlanLines(sw, 1, one, networks), lines) << lines.tagged;
    }
    // No corporate network without a VLAN: "—".
    PortVLANMap one{{"74acb9000002", {{1, settings(UniFi::PortVLANs::All{}, std::nullopt)}}}};
    EXPECT_EQ(vlanLines(sw, 1, one, {networks[0]})->native, "\u2014");
    EXPECT_EQ(vlanLines(sw, 2, one, networks), std::nullopt);
    EXPECT_EQ(vlanLines(device("x", "X", true), 1, one, networks), std::nullopt);

    // A setting whose network name holds "|" has no summary line; all ports alike, no column either.
    PortVLANMap odd;
    for (int idx = 1; idx <= 12; ++idx) odd["74acb9000002"][idx] = settings(UniFi::PortVLANs::All{}, std::string("n-odd"));
    summary = vlanSummary(sw, odd, {{"n-odd", "A|B", std::nullopt, "corporate"}});
    EXPECT_FALSE(summary.line);
    EXPECT_FALSE(summary.mixed);
    EXPECT_FALSE(vlanSummary(sw, {}, networks).line);
}

TEST(UniFiScreenRules, ClientSearch) {
    const std::vector<UniFi::Client> clients{
        client("1", std::string("Desk"), std::string("aa:bb:cc:dd:ee:ff"), std::nullopt, std::string("WIRED"), std::string("10.1.2.3")),
        client("2", std::nullopt, std::string("00:11:22:33:44:55"), std::nullopt, std::string("WIRELESS")),
        client("3", std::string("\u00C9CRAN"), std::nullopt, std::nullopt, std::string("VPN")),
    };
    const ClientSearch search(clients);
    const std::vector<std::pair<QString, std::vector<size_t>>> cases{
        {"", {0, 1, 2}},        {"WIRE", {0, 1}},  {"AA:BB", {0}},  {"aabb", {}},
        {"unnamed", {}},        {" 10.1", {}},     {"10.1", {0}},   {"\u00E9cran", {2}},
    };
    for (const auto& [query, expected] : cases) EXPECT_EQ(search.matches(query), expected) << query.toStdString();
}

TEST(UniFiScreenRules, ClientRows) {
    const std::vector<UniFi::Device> devices{device("sw", "Stage switch")};
    const ClientNetworks networks{{"aabbccddeeff", {"Stage", 20}}, {"001122334455", {"Crew", std::nullopt}}};
    ClientRow row = clientRow(client("1", std::string("Desk"), std::string("AA:BB:CC:DD:EE:FF"), std::string("sw"),
                                     std::string("WIRED"), std::string("10.1.2.3")),
                              7, devices, networks);
    EXPECT_EQ(row.name, "Desk");
    EXPECT_EQ(row.address, "10.1.2.3");
    EXPECT_EQ(row.mac, "AA:BB:CC:DD:EE:FF");
    EXPECT_EQ(row.network, "Stage \u00B7 20");
    EXPECT_EQ(row.place, "Port 7");
    EXPECT_EQ(row.location, "Stage switch \u00B7 port 7");
    ASSERT_TRUE(row.link);
    EXPECT_EQ(*row.link, (Attached{"aabbccddeeff", "Desk", std::string("10.1.2.3"), false, std::string("Stage \u00B7 VLAN 20"),
                                   std::string("cable.connector")}));

    row = clientRow(client("2", std::nullopt, std::string("00-11-22-33-44-55"), std::string("sw"), std::string("WIRELESS")),
                    std::nullopt, devices, networks);
    EXPECT_EQ(row.name, "Unnamed");
    EXPECT_EQ(row.address, "\u2014");
    EXPECT_EQ(row.place, "via Stage switch");
    EXPECT_EQ(row.location, "Stage switch");
    EXPECT_EQ(row.network, "Crew");
    EXPECT_EQ(row.link->network, "Crew");
    EXPECT_EQ(row.link->symbol, "wifi");

    row = clientRow(client("3", std::string("VPN user"), std::string("02:00:00:00:00:01"), std::string("gone"), std::string("VPN")),
                    std::nullopt, devices, networks);
    EXPECT_EQ(row.link->symbol, "lock.shield");
    EXPECT_EQ(row.place, "");
    EXPECT_EQ(row.location, "");
    EXPECT_FALSE(row.network);

    row = clientRow(client("4", std::string("Odd"), std::string("0:1:2")), std::nullopt, devices, networks);
    EXPECT_FALSE(row.link);
    EXPECT_EQ(row.mac, "0:1:2");

    EXPECT_EQ(linkSymbol({"m", "n", std::nullopt, true, std::nullopt, std::nullopt}), "point.3.connected.trianglepath.dotted");
    EXPECT_EQ(linkSymbol({"m", "n", std::nullopt, false, std::nullopt, std::nullopt}), "cable.connector");
    EXPECT_EQ(linkSymbol({"m", "n", std::nullopt, true, std::nullopt, std::string("wifi")}), "wifi");
}

TEST(UniFiScreenRules, SiteGroups) {
    const std::vector<UniFi::AccountSite> sites{
        {"C1", "1", "beta", std::nullopt, std::string("74acb9000001"), ""},
        {"C1", "2", "Alpha", std::nullopt, std::nullopt, ""},
        {"C2", "3", "Office", std::nullopt, std::string("74acb9000001"), ""},
        {"C9", "4", "Orphan", std::nullopt, std::nullopt, ""},
    };
    const std::map<std::string, std::string> consoles{{"C1", "Stage UDM"}, {"C2", "Annex"}};
    auto titles = [](const std::vector<SiteGroup>& groups) {
        std::vector<std::string> out;
        for (const auto& group : groups) {
            out.push_back(group.title);
            for (const auto& site : group.sites) out.push_back("  " + site.name);
        }
        return out;
    };
    EXPECT_EQ(titles(siteGroups(sites, consoles, {"C2"}, QStringLiteral(" \t"))),
              (std::vector<std::string>{"Annex \u2014 not reachable", "  Office", "Console", "  Orphan", "Stage UDM", "  Alpha",
                                        "  beta"}));
    EXPECT_EQ(titles(siteGroups(sites, consoles, {}, QStringLiteral("stage"))),
              (std::vector<std::string>{"Stage UDM", "  Alpha", "  beta"}));
    EXPECT_EQ(titles(siteGroups(sites, consoles, {}, QStringLiteral("OFF"))), (std::vector<std::string>{"Annex", "  Office"}));
    EXPECT_TRUE(siteGroups(sites, consoles, {}, QStringLiteral("nothing")).empty());

    EXPECT_TRUE(isThisNetwork(sites[0], std::string("74:AC:B9:00:00:01")));
    EXPECT_FALSE(isThisNetwork(sites[1], std::string("74:AC:B9:00:00:01")));
    EXPECT_FALSE(isThisNetwork(sites[0], std::nullopt));
    EXPECT_FALSE(isThisNetwork(sites[0], std::string("not a mac")));
    EXPECT_EQ(pickerFooter(1, 1), "1 sites \u00B7 1 consoles");
    EXPECT_EQ(pickerFooter(12, 3), "12 sites \u00B7 3 consoles");
}

TEST(UniFiScreenRules, Confirmations) {
    UniFi::Device d = device("d1", "");
    d.model = "Lab switch";
    const auto restart = restartConfirmation(d);
    EXPECT_EQ(restart.title, "Restart Lab switch?");
    EXPECT_EQ(restart.message, "Everything connected through it will drop until it's back up.");
    EXPECT_EQ(restart.button, "Restart");
    const auto cycle = powerCycleConfirmation(d, 3);
    EXPECT_EQ(cycle.title, "Power-cycle PoE on Lab switch port 3?");
    EXPECT_EQ(cycle.message, "Whatever is powered from this port will lose power briefly and restart.");
    EXPECT_EQ(cycle.button, "Power-Cycle");
}

}  // namespace
