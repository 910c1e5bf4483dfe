#pragma once
// A UniFi account for the tests, on the fake cloud: the console "Stage UDM" (C1) runs the site "Main stage"
// (reference ab12cd) whose gateway is the router 74:ac:b9:00:00:01, with a gateway, the eight-port switch
// "Stage switch" (d1, PoE on ports 3 and 7), an access point and three clients; the console "Office" (C2)
// runs "Office" (no reference). The fake serves HTTPS on 127.0.0.1 with a leaf issued by a test authority
// (names 127.0.0.1 and 127.0.0.3), which the service is told to trust; the full check stays on.
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <optional>
#include <string>

#include "Http/TestCertificates.h"
#include "Switches/UniFiService.h"
#include "UniFi/FakeUniFiCloud.h"

namespace UniFiTest {

using Json = nlohmann::json;

inline const std::string apiKey = "test-key";
inline const std::string routerMAC = "74:ac:b9:00:00:01";

struct Certificates {
    QTemporaryDir dir;
    std::optional<FakeHttp::Certificates::Files> authority, leaf;
    QList<QSslCertificate> trusted;
    QSslConfiguration tls;
    bool ok = false;
};

inline const Certificates& certificates() {
    static Certificates made;
    static bool once = [] {
        made.authority = FakeHttp::Certificates::makeAuthority(made.dir.path(), "authority");
        if (!made.authority) return false;
        FakeHttp::Certificates::Options leaf;
        leaf.commonName = QStringLiteral("fake cloud");
        leaf.signedBy = made.authority;
        leaf.altNames = {QStringLiteral("IP:127.0.0.1"), QStringLiteral("IP:127.0.0.3"), QStringLiteral("DNS:localhost")};
        made.leaf = FakeHttp::Certificates::make(made.dir.path(), "leaf", leaf);
        if (!made.leaf) return false;
        made.trusted = QSslCertificate::fromPath(made.authority->certificate);
        const auto tls = FakeHttp::tlsFromFiles(made.leaf->certificate, made.leaf->key);
        if (!tls || made.trusted.isEmpty()) return false;
        made.tls = *tls;
        made.ok = true;
        return true;
    }();
    (void)once;
    return made;
}

inline Json port(int idx, const std::string& state, std::optional<int> speed, std::optional<std::string> poeState = {},
                 const std::string& connector = "RJ45") {
    Json p = {{"idx", idx}, {"state", state}, {"connector", connector}};
    if (speed) p["speedMbps"] = *speed;
    if (poeState) p["poe"] = {{"enabled", true}, {"state", *poeState}, {"standard", "802.3at"}};
    return p;
}

inline Json stageSwitch() {
    Json ports = Json::array();
    ports.push_back(port(1, "UP", 1000));
    ports.push_back(port(2, "DOWN", std::nullopt, "DOWN"));
    ports.push_back(port(3, "UP", 100, "UP"));
    for (int idx : {4, 5, 6}) ports.push_back(port(idx, "DOWN", std::nullopt, "DOWN"));
    ports.push_back(port(7, "UP", 1000, "UP"));
    ports.push_back(port(8, "UP", 10000, std::nullopt, "SFP+"));
    return {{"id", "d1"},          {"name", "Stage switch"},         {"model", "USW-Pro-24-PoE"},
            {"macAddress", "74:ac:b9:00:00:02"}, {"ipAddress", "10.1.0.2"}, {"state", "ONLINE"},
            {"firmwareVersion", "7.0.50"},       {"interfaces", {{"ports", ports}}}};
}

inline Json client(const std::string& id, const std::string& name, const std::string& type, const std::string& ip,
                   const std::string& mac, const std::string& uplink) {
    return {{"id", id}, {"name", name}, {"type", type}, {"ipAddress", ip}, {"macAddress", mac}, {"uplinkDeviceId", uplink}};
}

inline FakeUniFi::Cloud::Site mainStage() {
    FakeUniFi::Cloud::Site site;
    site.id = "site-1";
    site.name = "Main stage";
    site.internalReference = "ab12cd";
    site.devices = {
        {{"id", "gw"},
         {"name", "Stage gateway"},
         {"model", "UDM Pro"},
         {"macAddress", routerMAC},
         {"ipAddress", "10.1.0.1"},
         {"state", "ONLINE"},
         {"interfaces", {{"ports", Json::array({port(1, "UP", 1000)})}}}},
        stageSwitch(),
        {{"id", "ap1"}, {"name", "Foyer AP"}, {"model", "U6-Pro"}, {"macAddress", "74:ac:b9:00:00:03"}, {"state", "ONLINE"},
         {"interfaces", Json::array({"radios"})}},
    };
    site.clients = {
        client("c1", "Lighting desk", "WIRED", "10.1.0.20", "00:1b:21:00:00:07", "d1"),
        client("c2", "Camera 3", "WIRED", "10.1.0.21", "00:1b:21:00:00:03", "d1"),
        client("c3", "Stage manager phone", "WIRELESS", "10.1.0.50", "aa:bb:cc:00:00:50", "ap1"),
    };
    site.stations = Json::array({
        {{"mac", "00:1b:21:00:00:07"}, {"sw_mac", "74:ac:b9:00:00:02"}, {"sw_port", 7}, {"is_wired", true}, {"network", "Stage"}, {"vlan", 20}},
        {{"mac", "00:1b:21:00:00:03"}, {"sw_mac", "74:ac:b9:00:00:02"}, {"sw_port", 3}, {"is_wired", true}, {"network", "Stage"}, {"vlan", 20}},
        {{"mac", "aa:bb:cc:00:00:50"}, {"ap_mac", "74:ac:b9:00:00:03"}, {"is_wired", false}, {"network", "Crew Wi-Fi"}},
    });
    Json table = Json::array();
    for (int idx = 1; idx <= 8; ++idx)
        table.push_back({{"port_idx", idx},
                         {"up", idx == 1 || idx == 3 || idx >= 7},
                         {"speed", idx == 8 ? 10000 : 1000},
                         {"port_poe", idx >= 2 && idx <= 7},
                         {"poe_enable", idx == 3 || idx == 7},
                         {"poe_power", idx == 7 ? "6.50" : "0.00"},
                         {"name", idx == 7 ? "Lighting" : "Port " + std::to_string(idx)},
                         {"native_networkconf_id", "net-default"},
                         {"tagged_vlan_mgmt", idx == 3 ? "block_all" : "auto"}});
    site.legacyDevices = Json::array({{{"mac", "74:ac:b9:00:00:02"}, {"name", "Stage switch"}, {"model", "USW-Pro-24-PoE"},
                                       {"type", "usw"}, {"port_table", table},
                                       {"uplink", {{"uplink_mac", routerMAC}, {"uplink_remote_port", 1}, {"type", "wire"}}}}});
    site.networks = Json::array({{{"_id", "net-default"}, {"name", "Default"}, {"purpose", "corporate"}},
                                 {{"_id", "net-stage"}, {"name", "Stage"}, {"purpose", "corporate"}, {"vlan_enabled", true}, {"vlan", 20}}});
    return site;
}

inline FakeUniFi::Cloud::Site office() {
    FakeUniFi::Cloud::Site site;
    site.id = "site-2";
    site.name = "Office";
    site.devices = {{{"id", "o-sw"}, {"name", "Office switch"}, {"model", "USW-Lite-8"}, {"macAddress", "74:ac:b9:00:00:20"},
                     {"state", "OFFLINE"}, {"interfaces", {{"ports", Json::array({port(1, "UP", 1000)})}}}}};
    site.clients = {client("o1", "Printer", "WIRED", "10.2.0.9", "00:1b:21:00:00:99", "o-sw")};
    return site;
}

// The account as described above.
inline void fill(FakeUniFi::Cloud& cloud) {
    cloud.hosts = {
        {{"id", "C1"}, {"reportedState", {{"name", "Stage UDM"}, {"hostname", "udm-stage"}}}},
        {{"id", "C2"}, {"reportedState", {{"name", "Office"}}}},
    };
    cloud.sites = {
        {{"hostId", "C1"}, {"siteId", "sm-1"}, {"meta", {{"name", "ab12cd"}, {"desc", "Main stage"}, {"gatewayMac", "74-AC-B9-00-00-01"}}}},
        {{"hostId", "C2"}, {"siteId", "sm-2"}, {"meta", {{"name", "default"}, {"desc", "Office"}}}},
    };
    cloud.consoles["C1"].sites = {mainStage()};
    cloud.consoles["C2"].sites = {office()};
}

}  // namespace UniFiTest
