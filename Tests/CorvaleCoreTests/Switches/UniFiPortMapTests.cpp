#include <gtest/gtest.h>

// Records are built from their leading fields; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "Switches/UniFiPortMap.h"

namespace {

using UniFi::Client;
using UniFi::Device;
using UniFi::LegacyDevice;
using UniFi::LegacyPort;
using UniFi::LegacyStation;
using UniFi::PortLocation;

// The site of the examples: switch A (with integration port 7), switch B, access point AP.
struct Site {
    std::vector<Device> devices;
    std::vector<Client> clients;
    std::vector<LegacyStation> stations;
    std::vector<LegacyDevice> legacy;

    Site() {
        Device a;
        a.id = "dev-a";
        a.name = "Switch A";
        a.macAddress = "AA:AA:AA:00:00:01";
        UniFi::Port p7;
        p7.idx = 7;
        p7.state = "UP";
        p7.speedMbps = 1000;
        p7.poe = UniFi::PoE{true, "UP", "802.3at"};
        a.ports = {p7};
        a.hasPorts = true;
        Device b;
        b.id = "dev-b";
        b.name = "";
        b.model = "USW Flex";
        b.macAddress = "bb:bb:bb:00:00:01";
        Device ap;
        ap.id = "dev-ap";
        ap.name = "AP Hall";
        ap.macAddress = "cc-cc-cc-00-00-01";
        devices = {a, b, ap};
    }

    Client& client(const char* mac, std::optional<std::string> type = std::nullopt,
                   std::optional<std::string> uplink = std::nullopt) {
        Client c;
        c.id = std::string("c-") + mac;
        c.macAddress = mac;
        c.type = std::move(type);
        c.uplinkDeviceId = std::move(uplink);
        clients.push_back(c);
        return clients.back();
    }

    LegacyDevice& classicA(LegacyPort port7) {
        legacy.push_back(LegacyDevice{"aaaaaa000001", "USW A", "US24", {port7}, std::nullopt, std::nullopt, false});
        return legacy.back();
    }

    std::unordered_map<std::string, PortLocation> map() const {
        return UniFi::portMap(devices, clients, stations, legacy);
    }
};

LegacyPort camera(const char* name = "Camera") { return LegacyPort{7, true, 100, true, false, 4.6, "Class 4", name}; }

TEST(UniFiPortMap, IntegrationOnlyNamesTheSwitch) {
    Site site;
    site.client("00:00:00:00:00:10", "WIRED", "dev-a");
    site.client("00:00:00:00:00:11", std::nullopt, "dev-b");
    site.client("00:00:00:00:00:12", "WIRED", "nobody");
    const auto map = site.map();
    EXPECT_EQ(map.at("000000000010"), (PortLocation{"Switch A", "dev-a"}));
    EXPECT_EQ(map.at("000000000011"), (PortLocation{"USW Flex", "dev-b"}));
    EXPECT_FALSE(map.contains("000000000012"));
    for (const auto& [mac, location] : map) EXPECT_FALSE(location.canPowerCycle()) << mac;
}

TEST(UniFiPortMap, WiredStationJoinsBothAPIs) {
    Site site;
    site.client("00:00:00:00:00:10", "WIRED");
    site.stations.push_back({"000000000010", "aaaaaa000001", 7, std::nullopt, true});
    site.classicA(camera());
    const PortLocation l = site.map().at("000000000010");
    EXPECT_EQ(l, (PortLocation{"Switch A", "dev-a", 7, "Camera", false, true, 1000, "UP", "802.3at", true, 4.6}));
    EXPECT_EQ(l.poeSummary(), "4.6 W");
    EXPECT_TRUE(l.canPowerCycle());

    for (const char* name : {"Port 7", "port 7", "PORT 12"}) {
        Site named;
        named.client("00:00:00:00:00:10", "WIRED");
        named.stations.push_back({"000000000010", "aaaaaa000001", 7, std::nullopt, true});
        named.classicA(camera(name));
        EXPECT_EQ(named.map().at("000000000010").portName, std::nullopt) << name;
    }
    Site portable;  // "Portable" does not begin with "port "
    portable.stations.push_back({"000000000010", "aaaaaa000001", 7, std::nullopt, true});
    portable.classicA(camera("Portable"));
    EXPECT_EQ(portable.map().at("000000000010").portName, "Portable");
}

TEST(UniFiPortMap, ClassicPortFillsWhatTheIntegrationPortLacks) {
    Site site;
    site.devices[0].ports[0].speedMbps.reset();
    site.devices[0].ports[0].poe = UniFi::PoE{std::nullopt, "DOWN", std::nullopt};
    site.stations.push_back({"000000000010", "aaaaaa000001", 7, std::nullopt, true});
    LegacyPort port = camera();
    port.poeEnabled = true;
    port.up = false;
    site.classicA(port);
    const PortLocation l = site.map().at("000000000010");
    EXPECT_EQ(l.up, true);              // the integration port decides the link
    EXPECT_EQ(l.speedMbps, 100);        // its speed is missing: the classic one
    EXPECT_EQ(l.poeEnabled, true);      // missing too: the classic value
    EXPECT_EQ(l.poeState, "DOWN");

    Site missing;  // no integration port 9: link and speed from the classic port
    missing.stations.push_back({"000000000010", "aaaaaa000001", 9, std::nullopt, true});
    missing.classicA(LegacyPort{9, false, 10, false, true, 3.0, std::nullopt, std::nullopt});
    const PortLocation m = missing.map().at("000000000010");
    EXPECT_EQ(m.up, false);
    EXPECT_EQ(m.speedMbps, 10);
    EXPECT_EQ(m.poeWatts, std::nullopt);  // not PoE-capable: no watts, no enabled
    EXPECT_EQ(m.poeEnabled, std::nullopt);

    Site stateless;  // an integration port without state is down, not unknown
    stateless.devices[0].ports[0].state.reset();
    stateless.stations.push_back({"000000000010", "aaaaaa000001", 7, std::nullopt, true});
    EXPECT_EQ(stateless.map().at("000000000010").up, false);
}

TEST(UniFiPortMap, WirelessRules) {
    Site site;
    site.client("00:00:00:00:00:20", "WIRELESS");
    site.stations.push_back({"000000000020", std::nullopt, std::nullopt, "cccccc000001", true});
    site.client("00:00:00:00:00:21");  // no type: wired, whatever the station says
    site.stations.push_back({"000000000021", "aaaaaa000001", 7, std::nullopt, false});
    site.stations.push_back({"000000000022", std::nullopt, std::nullopt, "cccccc000001", false});  // no client
    site.stations.push_back({"000000000023", "aaaaaa000001", 5, "cccccc000001", false});
    const auto map = site.map();
    EXPECT_EQ(map.at("000000000020"), (PortLocation{"AP Hall", "dev-ap", std::nullopt, std::nullopt, true}));
    EXPECT_FALSE(map.at("000000000021").wireless);
    EXPECT_EQ(map.at("000000000021").port, 7);
    EXPECT_EQ(map.at("000000000022"), (PortLocation{"AP Hall", "dev-ap", std::nullopt, std::nullopt, true}));
    // A wireless station with a switch MAC goes to that switch, still without a port.
    EXPECT_EQ(map.at("000000000023"), (PortLocation{"Switch A", "dev-a", std::nullopt, std::nullopt, true}));
}

TEST(UniFiPortMap, StationSwitchWinsOverTheClientUplink) {
    Site site;
    site.client("00:00:00:00:00:30", "WIRED", "dev-a");
    site.stations.push_back({"000000000030", "bbbbbb000001", std::nullopt, std::nullopt, true});
    EXPECT_EQ(site.map().at("000000000030"), (PortLocation{"USW Flex", "dev-b"}));
}

TEST(UniFiPortMap, SwitchKnownOnlyFromTheClassicAPI) {
    Site site;
    site.stations.push_back({"000000000040", "dddddd000001", 3, std::nullopt, true});
    site.legacy.push_back(LegacyDevice{"dddddd000001", std::nullopt, "US8", {LegacyPort{3, true, 100, false, false}}});
    site.stations.push_back({"000000000041", "eeeeee000001", 3, std::nullopt, true});
    site.legacy.push_back(LegacyDevice{"eeeeee000001"});
    const auto map = site.map();
    const PortLocation l = map.at("000000000040");
    EXPECT_EQ(l.switchName, "US8");
    EXPECT_EQ(l.switchDeviceID, std::nullopt);
    EXPECT_EQ(l.port, 3);
    EXPECT_FALSE(l.canPowerCycle());
    EXPECT_FALSE(map.contains("000000000041"));  // neither name nor model
}

TEST(UniFiPortMap, FirstInListOrderWins) {
    Site site;
    Device twin = site.devices[1];
    twin.name = "Second B";
    site.devices.push_back(twin);  // the same id as B
    site.client("00:00:00:00:00:50", "WIRED", "dev-b");
    site.stations.push_back({"000000000051", "aaaaaa000001", 7, std::nullopt, true});
    site.stations.push_back({"000000000051", "bbbbbb000001", 2, std::nullopt, true});
    const auto map = site.map();
    EXPECT_EQ(map.at("000000000050").switchName, "USW Flex");
    EXPECT_EQ(map.at("000000000051").switchName, "Switch A");
}

TEST(UniFiPortMap, DeviceUplinks) {
    Site site;
    site.devices[1].uplinkDeviceId = "dev-ap";  // the classic record below names A instead
    site.devices[2].uplinkDeviceId = "dev-a";
    site.legacy.push_back(LegacyDevice{"bbbbbb000001", "B", std::nullopt, {}, "aaaaaa000001", 7, false});
    site.classicA(camera());
    // The access point is also listed as a client: its client entry stays.
    site.client("cc:cc:cc:00:00:01", "WIRED", "dev-b");
    const auto map = site.map();
    EXPECT_EQ(map.at("bbbbbb000001"),
              (PortLocation{"Switch A", "dev-a", 7, std::nullopt, false, true, 1000, "UP", "802.3at", true, 4.6}));
    EXPECT_EQ(map.at("cccccc000001"), (PortLocation{"USW Flex", "dev-b"}));
    EXPECT_FALSE(map.contains("aaaaaa000001"));  // no uplink

    Site wireless;
    wireless.devices[2].uplinkDeviceId = "dev-a";
    wireless.legacy.push_back(LegacyDevice{"cccccc000001", std::nullopt, std::nullopt, {}, std::nullopt, 7, true});
    EXPECT_EQ(wireless.map().at("cccccc000001"), (PortLocation{"Switch A", "dev-a", std::nullopt, std::nullopt, true}));

    Site noClassic;
    noClassic.devices[2].uplinkDeviceId = "dev-a";
    EXPECT_EQ(noClassic.map().at("cccccc000001"), (PortLocation{"Switch A", "dev-a"}));
}

TEST(UniFiPortMap, NoClientsNoStations) {
    EXPECT_TRUE(UniFi::portMap({}, {}, {}, {}).empty());
}

TEST(UniFiNameMap, DevicesWin) {
    Site site;
    site.client("00:00:00:00:00:10").name = "Cam 1";
    site.client("00:00:00:00:00:11").name = "";
    site.client("BB:BB:BB:00:00:01").name = "Client B";
    site.client("bad").name = "Nobody";
    const auto names = UniFi::nameMap(site.devices, site.clients);
    EXPECT_EQ(names.at("000000000010"), "Cam 1");
    EXPECT_FALSE(names.contains("000000000011"));
    EXPECT_EQ(names.at("bbbbbb000001"), "USW Flex");
    EXPECT_EQ(names.at("aaaaaa000001"), "Switch A");
    EXPECT_EQ(names.size(), 4u);
}

}  // namespace
