#include <gtest/gtest.h>

// Records are built from their leading fields; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <string>

#include "Switches/UniFiClassic.h"

namespace {

std::string data(const std::string& elements) { return R"({"meta":{"rc":"ok"},"data":[)" + elements + "]}"; }

TEST(UniFiLegacyStations, Fields) {
    const auto stations = UniFi::parseLegacyStations(data(
        R"({"mac":"AA-BB-CC-DD-EE-FF","sw_port":null},)"
        R"({"mac":"aa:bb:cc:dd:ee:f"},)"
        R"({"mac":"00:00:00:00:00:01"},)"
        R"({"mac":"00:00:00:00:00:02","sw_port":"12","is_wired":false,"sw_mac":"00-11-22-33-44-55","ap_mac":"nope"},)"
        R"({"mac":"00:00:00:00:00:03","sw_port":" 12"},)"
        R"({"mac":"00:00:00:00:00:04","sw_port":"12a"},)"
        R"({"mac":"00:00:00:00:00:05","sw_port":7.9,"is_wired":1},)"
        R"({"mac":"00:00:00:00:00:06","sw_port":1e300},)"
        R"({"mac":7})"));
    ASSERT_EQ(stations.size(), 7u);
    EXPECT_EQ(stations[0].mac, "aabbccddeeff");
    EXPECT_TRUE(stations[0].wired);  // the key is there, whatever its value
    EXPECT_EQ(stations[0].swPort, std::nullopt);
    EXPECT_FALSE(stations[1].wired);  // neither key
    EXPECT_EQ(stations[2].swPort, 12);
    EXPECT_FALSE(stations[2].wired);
    EXPECT_EQ(stations[2].swMAC, "001122334455");
    EXPECT_EQ(stations[2].apMAC, std::nullopt);
    EXPECT_EQ(stations[3].swPort, std::nullopt);
    EXPECT_EQ(stations[4].swPort, std::nullopt);
    EXPECT_EQ(stations[5].swPort, 7);
    EXPECT_TRUE(stations[5].wired);  // 1 is not a JSON boolean: the key decides
    EXPECT_EQ(stations[6].swPort, std::nullopt);  // beyond 64 bits
}

TEST(UniFiLegacyDevices, PortsAndUplink) {
    const auto devices = UniFi::parseLegacyDevices(data(
        R"({"mac":"aa:bb:cc:00:00:01","name":"USW","model":"US24","port_table":[)"
        R"({"port_idx":7,"up":true,"speed":1000,"port_poe":true,"poe_enable":true,"poe_power":"4.60","poe_class":"Class 4","name":"Camera"},)"
        R"({"port_idx":"8","poe_caps":0,"poe_mode":"auto","up":1},)"
        R"({"port_idx":9,"poe_mode":"off","port_poe":false,"poe_caps":7},)"
        R"({"port_idx":10,"poe_enable":0,"poe_mode":"auto"},)"
        R"({"name":"no index"}],)"
        R"("uplink":{"uplink_mac":"AA:BB:CC:00:00:FE","uplink_remote_port":"24","type":"wireless"}},)"
        R"({"mac":"aa:bb:cc:00:00:02","uplink":{"type":"Wireless"},"port_table":{"port_idx":1}},)"
        R"({"mac":"aa:bb:cc:00:00:03"})"));
    ASSERT_EQ(devices.size(), 3u);
    const auto& d = devices[0];
    ASSERT_EQ(d.ports.size(), 4u);
    EXPECT_EQ(d.ports[0], (UniFi::LegacyPort{7, true, 1000, true, true, 4.6, "Class 4", "Camera"}));
    EXPECT_EQ(d.ports[1].idx, 8);
    EXPECT_TRUE(d.ports[1].up);
    EXPECT_TRUE(d.ports[1].poeCapable);  // "poe_caps" 0 still says capable
    EXPECT_TRUE(d.ports[1].poeEnabled);  // a mode other than "off"
    EXPECT_FALSE(d.ports[2].poeCapable);  // "port_poe" wins over "poe_caps"
    EXPECT_FALSE(d.ports[2].poeEnabled);
    EXPECT_FALSE(d.ports[3].poeEnabled);  // "poe_enable" 0 wins over the mode
    EXPECT_EQ(d.uplinkMAC, "aabbcc0000fe");
    EXPECT_EQ(d.uplinkPort, 24);
    EXPECT_TRUE(d.uplinkWireless);
    EXPECT_FALSE(devices[1].uplinkWireless);
    EXPECT_TRUE(devices[1].ports.empty());
    EXPECT_EQ(devices[2].uplinkMAC, std::nullopt);
    EXPECT_EQ(devices[2].uplinkPort, std::nullopt);
    EXPECT_FALSE(devices[2].uplinkWireless);
}

TEST(UniFiLegacyNetworks, FilterAndLabel) {
    const auto networks = UniFi::parseLegacyNetworks(data(
        R"({"_id":"n1","name":"Default"},)"
        R"({"_id":"n2","name":"Stage","purpose":"corporate","vlan_enabled":true,"vlan":"20"},)"
        R"({"_id":"n3","name":"Guest","purpose":"guest","vlan_enabled":false,"vlan":30},)"
        R"({"_id":"w","name":"WAN","purpose":"wan"},)"
        R"({"_id":"v","name":"Lights","purpose":"vlan-only","vlan_enabled":1,"vlan":40},)"
        R"({"_id":"x","purpose":"corporate"})"));
    ASSERT_EQ(networks.size(), 4u);
    EXPECT_EQ(networks[0].purpose, std::nullopt);
    EXPECT_EQ(networks[0].label(), "Default");
    EXPECT_EQ(networks[1].vlan, 20);
    EXPECT_EQ(networks[1].label(), "Stage \u00B7 VLAN 20");
    EXPECT_EQ(networks[2].vlan, std::nullopt);
    EXPECT_EQ(networks[2].label(), "Guest");
    EXPECT_EQ(networks[3].vlan, std::nullopt);  // "vlan_enabled" must be the boolean true
    EXPECT_EQ(networks[3].purpose, "vlan-only");
}

TEST(UniFiClientNetworks, LaterWins) {
    const auto networks = UniFi::parseClientNetworks(data(
        R"({"mac":"aa:bb:cc:00:00:50","network":"Stage","vlan":20},)"
        R"({"mac":"AA:BB:CC:00:00:50","network":"Office"},)"
        R"({"mac":"aa:bb:cc:00:00:51"},)"
        R"({"mac":"aa:bb:cc:00:00:52","network":"Guest","vlan":"x"})"));
    ASSERT_EQ(networks.size(), 2u);
    EXPECT_EQ(networks.at("aabbcc000050"), (UniFi::ClientNetwork{"Office", std::nullopt}));
    EXPECT_EQ(networks.at("aabbcc000052"), (UniFi::ClientNetwork{"Guest", std::nullopt}));
}

TEST(UniFiPortVLANs, TaggingRulesAndOverrides) {
    using V = UniFi::PortVLANs;
    struct Case {
        const char* label;
        const char* port;
        std::optional<V> expected;
    };
    const Case cases[] = {
        {"auto with exclusions", R"("tagged_vlan_mgmt":"auto","excluded_networkconf_ids":["x"])",
         V{std::nullopt, V::AllExcept{{"x"}}, std::nullopt}},
        {"auto without exclusions", R"("tagged_vlan_mgmt":"auto")", V{std::nullopt, V::All{}, std::nullopt}},
        {"custom without exclusions", R"("tagged_vlan_mgmt":"custom")", V{std::nullopt, V::AllExcept{}, std::nullopt}},
        {"block all", R"("tagged_vlan_mgmt":"block_all","voice_networkconf_id":"v")", V{std::nullopt, V::None{}, "v"}},
        {"nothing said", R"("name":"x")", std::nullopt},
        {"forward all", R"("forward":"all")", V{std::nullopt, V::All{}, std::nullopt}},
        {"forward all with native", R"("forward":"all","native_networkconf_id":"n1")", V{"n1", V::Unknown{}, std::nullopt}},
        {"Auto in capitals", R"("tagged_vlan_mgmt":"Auto","native_networkconf_id":"n1")", V{"n1", V::Unknown{}, std::nullopt}},
        {"exclusions not all texts", R"("tagged_vlan_mgmt":"custom","excluded_networkconf_ids":["a",1])",
         V{std::nullopt, V::AllExcept{}, std::nullopt}},
    };
    for (const auto& c : cases) {
        const auto vlans = UniFi::parsePortVLANs(data(std::string(R"({"mac":"aa:bb:cc:00:00:01","port_table":[{"port_idx":1,)") +
                                                      c.port + "}]}"));
        if (!c.expected) {
            EXPECT_TRUE(vlans.empty()) << c.label;  // no port entry leaves the device out too
            continue;
        }
        ASSERT_EQ(vlans.size(), 1u) << c.label;
        EXPECT_EQ(vlans.at("aabbcc000001").at(1), *c.expected) << c.label;
    }

    // Override keys replace the table's, the table's other keys stay; an override alone makes a port.
    const auto merged = UniFi::parsePortVLANs(data(
        R"({"mac":"aa:bb:cc:00:00:01","port_table":[{"port_idx":7,"native_networkconf_id":"n1","tagged_vlan_mgmt":"auto","excluded_networkconf_ids":["n3"]}],)"
        R"("port_overrides":[{"port_idx":7,"native_networkconf_id":"n2"},{"port_idx":"9","tagged_vlan_mgmt":"block_all"},{"native_networkconf_id":"z"}]},)"
        R"({"mac":"aa:bb:cc:00:00:02","port_table":[{"port_idx":1}]})"));
    ASSERT_EQ(merged.size(), 1u);
    const auto& ports = merged.at("aabbcc000001");
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports.at(7), (V{"n2", V::AllExcept{{"n3"}}, std::nullopt}));
    EXPECT_EQ(ports.at(9), (V{std::nullopt, V::None{}, std::nullopt}));
}

TEST(UniFiClassicReplies, UnusableBodiesGiveNothing) {
    for (const char* body : {"", "[]", "null", R"({"data":{}})", R"({"data":[1]})", "{"}) {
        EXPECT_TRUE(UniFi::parseLegacyStations(body).empty()) << body;
        EXPECT_TRUE(UniFi::parseLegacyDevices(body).empty()) << body;
        EXPECT_TRUE(UniFi::parseLegacyNetworks(body).empty()) << body;
        EXPECT_TRUE(UniFi::parseClientNetworks(body).empty()) << body;
        EXPECT_TRUE(UniFi::parsePortVLANs(body).empty()) << body;
    }
}

}  // namespace
