#include "Luminex/FakeLuminexSwitch.h"

#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <set>
#include <sstream>

namespace FakeLuminex {

namespace {

using FakeHttp::Request;
using FakeHttp::Response;

Json parse(const QByteArray& body) { return Json::parse(body.toStdString(), nullptr, false); }

std::optional<int> number(const std::string& text) {
    try {
        size_t used = 0;
        const int value = std::stoi(text, &used);
        if (used == text.size()) return value;
    } catch (...) {
    }
    return std::nullopt;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// The words from `from` on, joined by single spaces.
std::string rest(const std::vector<std::string>& w, size_t from) {
    std::string out;
    for (size_t i = from; i < w.size(); ++i) out += (out.empty() ? "" : " ") + w[i];
    return out;
}

std::vector<int> numberList(const std::string& text) {
    std::vector<int> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (const auto value = number(item)) out.push_back(*value);
    return out;
}

Json arrayOf(const std::map<int, Json>& map) {
    Json out = Json::array();
    for (const auto& [key, value] : map) out.push_back(value);
    return out;
}

// Numbers as texts, flags in the other forms a switch may use, for the readers' tolerance.
Json quirky(const Json& value, int& flip) {
    static const std::set<std::string> numberKeys = {"port_number", "group_id", "trunk_id", "vid", "slot", "id", "uptime"};
    if (value.is_boolean()) {
        const int form = flip++ % 3;
        if (value.get<bool>()) return form == 0 ? Json(1) : form == 1 ? Json("on") : Json("enabled");
        return form == 0 ? Json(0) : form == 1 ? Json("off") : Json("disabled");
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& element : value) out.push_back(quirky(element, flip));
        return out;
    }
    if (!value.is_object()) return value;
    Json out = Json::object();
    for (const auto& [key, element] : value.items()) {
        if (numberKeys.count(key) && element.is_number_integer())
            out[key] = std::to_string(element.get<long long>());
        else
            out[key] = quirky(element, flip);
    }
    return out;
}

Json counters(int port) {
    return {{"rx_bit_rate", port * 1000000},  {"tx_bit_rate", port * 250000}, {"rx_frame_rate", 900},
            {"tx_frame_rate", 300},           {"rx_frames", 100000},          {"rx_unicast_frames", 90000},
            {"rx_multicast_frames", 9000},    {"rx_broadcast_frames", 1000},  {"tx_frames", 50000},
            {"tx_unicast_frames", 45000},     {"tx_multicast_frames", 4000},  {"tx_broadcast_frames", 1000},
            {"in_discards", 100},             {"out_discards", 0},            {"link_down_counter", 1},
            {"link_flaps", 4}};
}

}  // namespace

Switch::Switch(Options options, QObject* parent) : QObject(parent), m_options(std::move(options)) {
    m_clock.start();
    if (m_options.tls)
        m_https = std::make_unique<FakeHttp::Server>(
            FakeHttp::Server::Options{m_options.address, m_options.httpsPort, m_options.tls});
    if (m_options.http)
        m_http = std::make_unique<FakeHttp::Server>(FakeHttp::Server::Options{m_options.address, m_options.httpPort, std::nullopt});
    eachServer([this](FakeHttp::Server& server) {
        const QByteArray scheme = server.isTLS() ? "https" : "http";
        server.setFallback([this](const Request& request) { return handle(request); });
        connect(&server, &FakeHttp::Server::received, this, [this, scheme](const Request& request) {
            m_log.append({scheme, request, m_clock.elapsed()});
            emit received(request);
        });
    });
    makeDefaults();
}

Switch::~Switch() = default;

void Switch::eachServer(const std::function<void(FakeHttp::Server&)>& action) {
    if (m_https) action(*m_https);
    if (m_http) action(*m_http);
}

bool Switch::listen() {
    bool ok = true;
    eachServer([&](FakeHttp::Server& server) { ok = server.listen() && ok; });
    return ok;
}

quint16 Switch::httpsPort() const { return m_https ? m_https->port() : 0; }
quint16 Switch::httpPort() const { return m_http ? m_http->port() : 0; }

void Switch::makeDefaults() {
    const std::string address = m_options.address.toString().toStdString();
    device = {{"name", m_options.name},
              {"hostname", "gc-stage-left"},
              {"description", "Luminex GigaCore"},
              {"model", m_options.model},
              {"mac_address", m_options.mac},
              {"serial", "GC16T-0042"},
              {"firmware", {{"active", "2.10.1"}, {"alternate", "2.9.0"}}},
              {"api_version", "2"},
              {"actual_ip", {{"ip_address", address}}}};
    system = {{"uptime", 3600}, {"cpu_load", 12}, {"temperature", {{"current", 41}, {"max", 55}}}, {"stats", {{"reboot_count", 3}}}};
    statusMessage = {{"level", "none"}, {"message", ""}};
    const int count = m_options.portCount;
    poeBudget = {{"capable", true}, {"total_power", 370000}, {"consumed_power", 9000}, {"reserved_power", 30000}, {"pse_status", "on"}};
    for (int n = 1; n <= count; ++n) {
        const bool sfp = n > count - 2;
        const bool linked = n <= 4 || n == count;
        ports[n] = {{"port_number", n},
                    {"type", sfp ? "sfp" : "rj45"},
                    {"available", true},
                    {"enabled", true},
                    {"legend", n == 1 ? "Stage left" : ""},
                    {"link_state", !linked ? "down" : sfp ? "10gbps fdx" : "1gbps fdx"},
                    {"link_speed", {{"mode", "auto"}, {"speed", {"all"}}}},
                    {"member_of", sfp ? Json{{"type", "trunk"}, {"id", 1}} : Json{{"type", "group"}, {"id", n <= 8 ? 10 : 1}}},
                    {"rlinkx", {{"enabled", true}}},
                    {"protected", n == count},
                    {"allow_jumbo_frames", false},
                    {"counters", counters(n)}};
        if (!sfp)
            poePorts[n] = {{"port_number", n},           {"enabled", true},           {"priority", n == 1 ? "high" : "low"},
                           {"indication", n <= 2 ? "sourcing" : "searching"},    {"pd_class", "class4"},
                           {"power_output", n <= 2 ? 4500 : 0}, {"error", "none"}, {"capable_mode", "802.3at"}};
        rlinkxStates[n] = "non-redundant";
    }
    const Json igmp = {{"snooping", true}, {"querier", true}, {"fast_leave", false}, {"unknown_flooding", false},
                       {"querier_ip_mode", "default"}};
    groups[1] = {{"group_id", 1}, {"name", "Management"}, {"vid", 1}, {"color", "#1ABC9C"}, {"predefined", true},
                 {"allow_config", true}, {"igmp", igmp}};
    groups[10] = {{"group_id", 10}, {"name", "Dante"}, {"vid", 10}, {"color", "#E67E22"}, {"predefined", true},
                  {"allow_config", false}, {"igmp", igmp}};
    trunks[1] = {{"trunk_id", 1}, {"name", "ISL"}, {"color", "#7F8C8D"}, {"groups", {1, 10}}, {"multilinkx", {{"enabled", false}}}};
    lagConfig[1] = {{"id", 1}, {"enabled", true}, {"lag_type", "lacp"}, {"members", {count - 1, count}},
                    {"member_of", {{"type", "trunk"}, {"id", 1}}}};
    lagStatus[101] = {{"port_number", 101}, {"link_state", "up"}, {"members", {count - 1, count}}, {"active_members", {count - 1, count}}};
    Json stpPorts = Json::array();
    for (int n = 1; n <= count; ++n)
        stpPorts.push_back({{"port_number", n}, {"state", "forwarding"}, {"role", n == count ? "root" : "designated"}, {"path_cost", 20000}});
    stp = {{"bridge_address", m_options.mac}, {"root_bridge_address", "00:50:C2:00:00:01"}, {"root_path_cost", 20000},
           {"topology_changes", 12}, {"last_topology_change", 3600}, {"ports", stpPorts}};
    snoopVLANs[1] = {{"vid", 1}, {"igmp_querier_state", "querier"}, {"active_querier_ip", address}, {"router_ports", Json::array()},
                     {"mc_groups", Json::array()}};
    snoopVLANs[10] = {{"vid", 10}, {"igmp_querier_state", "non-querier"}, {"active_querier_ip", "10.0.10.1"},
                      {"router_ports", {count}}, {"mc_groups", Json::array({Json::object(), Json::object()})}};
    neighbors[count] = {{"port_number", count},      {"sys_name", "Stage Right"},
                        {"chassis_id", "00:50:C2:11:22:33"}, {"remote_port_description", "Port 16"},
                        {"remote_port", "16"},        {"sys_description", "Luminex GigaCore 16t"},
                        {"mgmt_address", "127.0.0.3"}};
    macTable = Json::array({{{"mac", "AA:BB:CC:00:00:01"}, {"vid", 10}, {"port_number", 1}},
                            {{"mac", "aabb.cc00.0002"}, {"vid", 10}, {"port_number", 2}},
                            {{"mac", "00:50:C2:11:22:33"}, {"vid", 1}, {"port_number", count}},
                            {{"mac", "AA:BB:CC:00:00:09"}, {"vid", 10}, {"port_number", count}}});
    profiles[0] = {{"slot", 0}, {"name", "Factory"}, {"protected", true}};
    profiles[1] = {{"slot", 1}, {"name", "Show A"}, {"protected", false}};
    profiles[2] = {{"slot", 2}, {"protected", false}};
    profiles[3] = {{"slot", 3}, {"protected", false}};
}

void Switch::fillMACTable(int count) {
    macTable = Json::array();
    for (int i = 0; i < count; ++i) {
        char mac[18];
        std::snprintf(mac, sizeof mac, "02:00:%02X:%02X:%02X:%02X", (i >> 24) & 0xFF, (i >> 16) & 0xFF, (i >> 8) & 0xFF, i & 0xFF);
        macTable.push_back({{"mac", mac}, {"vid", 10}, {"port_number", 1 + i % m_options.portCount}});
    }
}

Response Switch::reply(Json value, int status) const {
    if (m_options.quirks) {
        int flip = 0;
        value = quirky(value, flip);
    }
    return Response::json(QByteArray::fromStdString(value.dump()), status);
}

bool Switch::authorised(const Request& request) const {
    const QByteArray header = request.header("authorization");
    if (header.isEmpty()) return m_options.password.empty() && m_options.user == "admin";
    if (!header.startsWith("Basic ")) return false;
    const auto decoded = QByteArray::fromBase64Encoding(header.mid(6), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok) return false;
    return decoded.decoded == QByteArray::fromStdString(m_options.user + ":" + m_options.password);
}

std::optional<Response> Switch::handle(const Request& request) {
    if (request.path.startsWith("/__fake/")) return control(request);
    if (m_down) return Response::close();
    if (!request.path.startsWith("/api/") || m_options.gen1) return Response::json({}, 404);
    if (!authorised(request)) {
        Json body = Json::object();
        if (m_options.refusalReason) body["reason"] = *m_options.refusalReason;
        return Response::json(m_options.refusalReason ? QByteArray::fromStdString(body.dump()) : QByteArray(), m_options.refusalStatus);
    }
    const QByteArray path = request.path.mid(4);
    if (request.method == "GET") {
        if (auto answer = read(path)) return answer;
        return Response::json(R"({"reason":"No such resource"})", 404);
    }
    return change(request);
}

std::optional<Response> Switch::read(const QByteArray& path) {
    if (path == "/device") return reply(device);
    if (path == "/system") return reply(system);
    if (path == "/status_message") return reply(statusMessage);
    if (path == "/power/messages") return reply(powerMessages);
    if (path == "/duplicate_ip") return reply(m_options.quirks ? Json{{"duplicate", duplicateIPs}} : duplicateIPs);
    if (path == "/ports/port") return reply(arrayOf(ports));
    if (path == "/poe") {
        Json out = poeBudget;
        out["ports"] = arrayOf(poePorts);
        return reply(out);
    }
    if (path == "/groups") return reply(m_options.quirks ? Json{{"group", arrayOf(groups)}} : arrayOf(groups));
    if (path == "/trunks") return reply(m_options.quirks ? Json{{"trunk", arrayOf(trunks)}} : arrayOf(trunks));
    if (path == "/ports/lags") return reply({{"config", arrayOf(lagConfig)}, {"lag", arrayOf(lagStatus)}});
    if (path == "/rlinkx") {
        Json states = Json::array();
        for (const auto& [port, state] : rlinkxStates) states.push_back({{"port_number", port}, {"state", state}});
        return reply({{"enabled", rlinkxEnabled}, {"ports", states}});
    }
    if (path == "/spanning_tree") return reply(m_options.quirks ? Json::array({stp}) : Json{{"mst", Json::array({stp})}});
    if (path == "/snooping") return reply({{"vlan", arrayOf(snoopVLANs)}, {"duplicate_querier_ip", duplicateQueriers}});
    if (path == "/lldp/neighbor") return reply(arrayOf(neighbors));
    if (path == "/mac/mac_table") return reply(macTable);
    if (path == "/config/profiles") {
        Json out = Json::array();
        for (const auto& [slot, profile] : profiles) {
            Json listed = profile;
            listed.erase("saved");
            out.push_back(listed);
        }
        return reply(out);
    }
    if (path == "/security/enabled") return reply({{"enabled", securityEnabled}});
    return std::nullopt;
}

std::optional<Response> Switch::change(const Request& request) {
    const QByteArray& method = request.method;
    const QList<QByteArray> parts = request.path.mid(5).split('/');  // after "/api/"
    const auto part = [&](qsizetype i) { return parts.value(i).toStdString(); };
    const auto numberAt = [&](qsizetype i) { return number(part(i)); };
    const Json body = parse(request.body);
    const Response ok = reply(Json::object());
    const Response bad = reply({{"reason", "Invalid value"}}, 400);
    const Response missing = reply({{"reason", "No such resource"}}, 404);

    // PUT /ports/port/<n>/<field...>
    if (method == "PUT" && part(0) == "ports" && part(1) == "port" && numberAt(2)) {
        const auto found = ports.find(*numberAt(2));
        if (found == ports.end()) return missing;
        Json& port = found->second;
        const std::string field = part(3) + (parts.size() > 4 ? "/" + part(4) : "");
        if (field == "enabled" && body.is_boolean()) {
            port["enabled"] = body;
            if (!body.get<bool>()) port["link_state"] = "down";
            else port["link_state"] = port["type"] == "sfp" ? "10gbps fdx" : "1gbps fdx";
            return ok;
        }
        if (field == "legend" && body.is_string()) {
            if (QString::fromStdString(body.get<std::string>()).toUcs4().size() > 16) return reply({{"reason", "Legend too long"}}, 400);
            port["legend"] = body;
            return ok;
        }
        if (field == "link_speed" && body.is_object() && body.contains("mode")) {
            port["link_speed"] = body;
            return ok;
        }
        if (field == "rlinkx/enabled" && body.is_boolean()) {
            port["rlinkx"]["enabled"] = body;
            return ok;
        }
        if (field == "member_of" && body.is_object() && body.contains("type")) {
            port["member_of"] = body;
            return ok;
        }
        if (field == "counters/reset") {
            port["counters"] = counters(0);
            return ok;
        }
        return bad;
    }
    if (method == "PUT" && request.path == "/api/ports/reset") {
        for (auto& [n, port] : ports) port["counters"] = counters(0);
        return ok;
    }
    if (method == "PUT" && (request.path == "/api/identify" || request.path == "/api/port_identify")) {
        ++identifies;
        return ok;
    }
    // PUT /poe/ports/<n>/enabled|priority
    if (method == "PUT" && part(0) == "poe" && part(1) == "ports" && numberAt(2)) {
        const auto found = poePorts.find(*numberAt(2));
        if (found == poePorts.end()) return missing;
        Json& poe = found->second;
        if (part(3) == "enabled" && body.is_boolean()) {
            poe["enabled"] = body;
            poe["indication"] = body.get<bool>() ? "sourcing" : "disabled";
            poe["power_output"] = body.get<bool>() ? 4500 : 0;
            return ok;
        }
        if (part(3) == "priority" && body.is_string()) {
            poe["priority"] = body;
            return ok;
        }
        return bad;
    }
    // Groups.
    if (method == "POST" && request.path == "/api/groups/group") {
        if (!body.is_object() || !body.contains("group_id") || !body["group_id"].is_number_integer()) return bad;
        const int id = body["group_id"].get<int>();
        if (groups.count(id)) return reply({{"reason", "Group " + std::to_string(id) + " exists"}}, 409);
        Json group = body;
        group["predefined"] = false;
        group["igmp"] = {{"snooping", true}, {"querier", true}, {"fast_leave", false}, {"unknown_flooding", false},
                         {"querier_ip_mode", "default"}};
        groups[id] = group;
        return ok;
    }
    if (part(0) == "groups" && part(1) == "group" && numberAt(2)) {
        const auto found = groups.find(*numberAt(2));
        if (found == groups.end()) return missing;
        if (method == "DELETE" && parts.size() == 3) {
            for (auto& [n, port] : ports)
                if (port["member_of"].value("type", "") == "group" && port["member_of"].value("id", 0) == found->first)
                    port["member_of"] = {{"type", "none"}};
            groups.erase(found);
            return ok;
        }
        const std::string field = part(3);
        if (method == "PUT" && (field == "igmp" || field == "name" || field == "vid" || field == "color" || field == "allow_config")) {
            found->second[field] = body;
            return ok;
        }
        return bad;
    }
    // Link aggregations.
    if (method == "POST" && request.path == "/api/ports/lags/config") {
        if (!body.is_object() || !body.contains("id")) return bad;
        lagConfig[body["id"].get<int>()] = body;
        return ok;
    }
    if (part(0) == "ports" && part(1) == "lags" && part(2) == "config" && numberAt(3)) {
        const auto found = lagConfig.find(*numberAt(3));
        if (found == lagConfig.end()) return missing;
        if (method == "DELETE" && parts.size() == 4) {
            lagConfig.erase(found);
            return ok;
        }
        const std::string field = part(4);
        if (method == "PUT" && (field == "lag_type" || field == "members" || field == "enabled")) {
            found->second[field] = body;
            return ok;
        }
        return bad;
    }
    // Switch-wide.
    if (method == "PUT" && request.path == "/api/rlinkx/enabled" && body.is_boolean()) {
        rlinkxEnabled = body.get<bool>();
        for (auto& [port, state] : rlinkxStates) state = rlinkxEnabled ? "non-redundant" : "disabled";
        return ok;
    }
    if (method == "PUT" && part(0) == "config" && part(1) == "profiles" && numberAt(2)) {
        const auto found = profiles.find(*numberAt(2));
        if (found == profiles.end()) return missing;
        if (part(3) == "save" && body.is_object()) {
            if (found->second.value("protected", false)) return reply({{"reason", "Profile is protected"}}, 403);
            found->second["name"] = body.value("name", "");
            found->second["saved"] = {{"ports", arrayOf(ports)}, {"groups", arrayOf(groups)}, {"rlinkx", rlinkxEnabled}};
            return ok;
        }
        if (part(3) == "recall" && body.is_object()) {
            if (!found->second.contains("saved")) return reply({{"reason", "Profile is empty"}}, 400);
            const Json& saved = found->second["saved"];
            ports.clear();
            for (const auto& port : saved["ports"]) ports[port["port_number"].get<int>()] = port;
            groups.clear();
            for (const auto& group : saved["groups"]) groups[group["group_id"].get<int>()] = group;
            rlinkxEnabled = saved["rlinkx"].get<bool>();
            return ok;
        }
        return bad;
    }
    if (method == "PUT" && request.path == "/api/reboot") {
        QTimer::singleShot(0, this, [this] { startReboot(); });
        return reply(Json::object());
    }
    return missing;
}

void Switch::startReboot() {
    ++reboots;
    // Open connections are ended at their next request; new ones are refused until the switch is back.
    m_down = true;
    eachServer([](FakeHttp::Server& server) { server.stopListening(); });
    QTimer::singleShot(m_rebootDowntime, this, [this] {
        system["uptime"] = 0;
        system["stats"]["reboot_count"] = system["stats"].value("reboot_count", 0) + 1;
        eachServer([](FakeHttp::Server& server) { server.listen(); });
        m_down = false;
    });
}

bool Switch::apply(const std::string& scenario) {
    const auto w = words(scenario);
    if (w.empty()) return false;
    const std::string& name = w[0];
    const auto arg = [&](size_t i) { return i < w.size() ? number(w[i]) : std::nullopt; };
    const auto port = [&](size_t i) -> Json* {
        const auto n = arg(i);
        const auto found = n ? ports.find(*n) : ports.end();
        return found == ports.end() ? nullptr : &found->second;
    };
    const auto poePort = [&](size_t i) -> Json* {
        const auto n = arg(i);
        const auto found = n ? poePorts.find(*n) : poePorts.end();
        return found == poePorts.end() ? nullptr : &found->second;
    };

    if (name == "port-enabled" && port(1) && w.size() == 3) {
        (*port(1))["enabled"] = w[2] == "true";
    } else if (name == "link-up" && port(1)) {
        (*port(1))["link_state"] = w.size() > 2 ? rest(w, 2) : "1gbps fdx";
    } else if (name == "link-down" && port(1)) {
        (*port(1))["link_state"] = "down";
    } else if (name == "speed" && port(1) && w.size() > 2) {
        (*port(1))["link_state"] = rest(w, 2);
    } else if (name == "member" && port(1) && w.size() >= 3) {
        Json member = {{"type", w[2]}};
        if (arg(3)) member["id"] = *arg(3);
        (*port(1))["member_of"] = member;
    } else if (name == "flaps" && port(1) && arg(2)) {
        Json& counters = (*port(1))["counters"];
        counters["link_flaps"] = counters.value("link_flaps", 0) + *arg(2);
    } else if (name == "discards" && port(1) && arg(2)) {
        Json& counters = (*port(1))["counters"];
        counters["in_discards"] = counters.value("in_discards", 0) + *arg(2);
    } else if (name == "poe-fault" && poePort(1) && w.size() == 3) {
        (*poePort(1))["error"] = w[2];
    } else if (name == "poe-enabled" && poePort(1) && w.size() == 3) {
        (*poePort(1))["enabled"] = w[2] == "true";
        (*poePort(1))["indication"] = w[2] == "true" ? "sourcing" : "disabled";
    } else if (name == "poe-unplug" && poePort(1)) {
        (*poePort(1))["indication"] = "searching";
        (*poePort(1))["power_output"] = 0;
    } else if (name == "poe-plug" && poePort(1)) {
        (*poePort(1))["indication"] = "sourcing";
        (*poePort(1))["power_output"] = 6100;
    } else if (name == "rlinkx" && w.size() == 2) {
        rlinkxEnabled = w[1] == "on";
        for (auto& [n, state] : rlinkxStates) state = rlinkxEnabled ? "non-redundant" : "disabled";
    } else if (name == "rlinkx-port" && arg(1) && w.size() == 3) {
        rlinkxStates[*arg(1)] = w[2];
    } else if (name == "topology-change") {
        stp["topology_changes"] = stp.value("topology_changes", 0) + 1;
        if (w.size() > 1) stp["root_bridge_address"] = w[1];
    } else if (name == "stp-port" && arg(1) && w.size() == 3) {
        for (auto& entry : stp["ports"])
            if (entry.value("port_number", 0) == *arg(1)) entry["state"] = w[2];
    } else if (name == "lag-up" && arg(1) && lagStatus.count(*arg(1)) && w.size() == 3) {
        lagStatus[*arg(1)]["link_state"] = w[2] == "true" ? "up" : "down";
    } else if (name == "lag-active" && arg(1) && lagStatus.count(*arg(1))) {
        lagStatus[*arg(1)]["active_members"] = w.size() > 2 ? numberList(w[2]) : std::vector<int>{};
    } else if (name == "querier" && arg(1) && snoopVLANs.count(*arg(1))) {
        Json& vlan = snoopVLANs[*arg(1)];
        if (w.size() > 2)
            vlan["active_querier_ip"] = w[2];
        else
            vlan.erase("active_querier_ip");
    } else if (name == "duplicate-ip" && w.size() >= 2) {
        Json entry = {{"ip_address", w[1]}};
        if (w.size() > 2) entry["mac_address"] = w[2];
        duplicateIPs.push_back(entry);
    } else if (name == "power-message" && w.size() >= 2) {
        powerMessages.push_back({{"reason", rest(w, 1)}});
    } else if (name == "status" && w.size() >= 3) {
        statusMessage = {{"level", w[1]}, {"message", rest(w, 2)}};
    } else {
        return false;
    }
    return true;
}

void Switch::setRefused(bool refused) {
    eachServer([refused](FakeHttp::Server& server) {
        if (refused)
            server.close();
        else
            server.listen();
    });
}

void Switch::setSilent(bool silent) {
    eachServer([silent](FakeHttp::Server& server) { server.setSilent(silent); });
}

void Switch::failPath(const QByteArray& apiPath, int status, QByteArray body, int times) {
    eachServer([&](FakeHttp::Server& server) { server.failPath("/api" + apiPath, FakeHttp::Response::json(body, status), times); });
}

void Switch::swapCertificate(const QSslConfiguration& tls) {
    m_options.tls = tls;
    if (m_https) m_https->setCertificate(tls);
}

void Switch::clearLog() {
    m_log.clear();
    eachServer([](FakeHttp::Server& server) { server.clearLog(); });
}

QList<Switch::Logged> Switch::log(const QByteArray& method, const QByteArray& apiPath) const {
    QList<Logged> out;
    for (const Logged& entry : m_log)
        if (entry.request.method == method && entry.request.path == "/api" + apiPath) out << entry;
    return out;
}

QStringList Switch::writes() const {
    QStringList out;
    for (const Logged& entry : m_log) {
        const Request& request = entry.request;
        if (request.method == "GET" || !request.path.startsWith("/api/")) continue;
        QString line = QString::fromLatin1(request.method + " " + request.path);
        if (!request.body.isEmpty()) line += " " + QString::fromUtf8(request.body);
        out << line;
    }
    return out;
}

// The knobs over HTTP, for runs by hand:
//   POST /__fake/scenario        body: a scenario ("link-down 3")
//   POST /__fake/fail?path=/ports/port&status=500&times=2   body: the reply
//   POST /__fake/mode?silent=1 | ?refused=<ms> | ?gen1=1 | ?quirks=1
//   POST /__fake/reboot-downtime?ms=3000
//   POST /__fake/certificate?cert=<pem file>&key=<pem file>
//   GET  /__fake/log             the request log as JSON
std::optional<Response> Switch::control(const Request& request) {
    const auto value = [&](const QByteArray& key) { return request.queryValue(key).value_or(QByteArray()); };
    const QByteArray what = request.path.mid(8);
    if (what == "scenario" && request.method == "POST")
        return apply(request.body.toStdString()) ? Response::json("{}") : Response::json(R"({"reason":"unknown scenario"})", 400);
    if (what == "fail" && request.method == "POST") {
        failPath(value("path"), value("status").toInt(), request.body, std::max(1, value("times").toInt()));
        return Response::json("{}");
    }
    if (what == "mode" && request.method == "POST") {
        if (request.queryValue("silent")) setSilent(value("silent") == "1");
        if (request.queryValue("gen1")) m_options.gen1 = value("gen1") == "1";
        if (request.queryValue("quirks")) m_options.quirks = value("quirks") == "1";
        if (request.queryValue("refused")) {
            // Refused for a while, then back: the control call itself cannot end a refusal.
            const int ms = value("refused").toInt();
            QTimer::singleShot(0, this, [this, ms] {
                setRefused(true);
                QTimer::singleShot(ms, this, [this] { setRefused(false); });
            });
        }
        return Response::json("{}");
    }
    if (what == "reboot-downtime" && request.method == "POST") {
        m_rebootDowntime = std::chrono::milliseconds(value("ms").toInt());
        return Response::json("{}");
    }
    if (what == "certificate" && request.method == "POST") {
        const auto tls = FakeHttp::tlsFromFiles(QString::fromUtf8(value("cert")), QString::fromUtf8(value("key")));
        if (!tls) return Response::json(R"({"reason":"unreadable certificate or key"})", 400);
        QTimer::singleShot(0, this, [this, tls = *tls] { swapCertificate(tls); });
        return Response::json("{}");
    }
    if (what == "log" && request.method == "GET") {
        Json out = Json::array();
        for (const Logged& entry : m_log)
            out.push_back({{"scheme", entry.scheme.toStdString()},
                           {"method", entry.request.method.toStdString()},
                           {"target", entry.request.target.toStdString()},
                           {"body", entry.request.body.toStdString()},
                           {"authorization", entry.request.header("authorization").toStdString()},
                           {"ms", entry.atMs}});
        return Response::json(QByteArray::fromStdString(out.dump(-1, ' ', false, Json::error_handler_t::replace)));
    }
    return Response::json({}, 404);
}

}  // namespace FakeLuminex
