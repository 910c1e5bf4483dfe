#include "RelayState.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "Foundation/Base64.h"

namespace {

using nlohmann::json;

template <class T>
T get(const json& o, const char* key, T fallback) {
    const auto it = o.find(key);
    if (it == o.end() || it->is_null()) return fallback;
    return it->get<T>();
}

std::optional<int> parseInt(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

json faultsJson(const RelayFaults& f) {
    json o = json::object();
    if (!f.signature.empty()) o["signature"] = f.signature;
    if (f.status) o["status"] = *f.status;
    if (!f.statusBody.empty()) o["statusBody"] = f.statusBody;
    if (f.delayMs) o["delayMs"] = f.delayMs;
    if (f.wrongProof) o["wrongProof"] = true;
    if (f.relayId) o["relayId"] = *f.relayId;
    if (f.noSession) o["noSession"] = true;
    if (!f.info.empty()) o["info"] = f.info;
    if (!f.discovery.empty()) o["discovery"] = f.discovery;
    if (f.applyRefused) o["applyRefused"] = true;
    return o;
}

RelayFaults readFaults(const json& o) {
    RelayFaults f;
    f.signature = get<std::string>(o, "signature", "");
    if (o.contains("status") && !o["status"].is_null()) f.status = o["status"].get<int>();
    f.statusBody = get<std::string>(o, "statusBody", "");
    f.delayMs = get<int>(o, "delayMs", 0);
    f.wrongProof = get<bool>(o, "wrongProof", false);
    if (o.contains("relayId") && !o["relayId"].is_null()) f.relayId = o["relayId"].get<std::string>();
    f.noSession = get<bool>(o, "noSession", false);
    f.info = get<std::string>(o, "info", "");
    f.discovery = get<std::string>(o, "discovery", "");
    f.applyRefused = get<bool>(o, "applyRefused", false);
    return f;
}

}  // namespace

std::optional<std::string> RelayFaults::set(const std::string& name, const std::string& value) {
    const auto oneOf = [&](std::initializer_list<const char*> allowed, std::string& field) -> std::optional<std::string> {
        for (const char* a : allowed)
            if (value == a) {
                field = value;
                return std::nullopt;
            }
        return "unknown value \"" + value + "\" for " + name;
    };
    if (name == "clear") {
        *this = RelayFaults{};
        return std::nullopt;
    }
    if (name == "signature") return oneOf({"", "wrong", "missing", "stale"}, signature);
    if (name == "info") return oneOf({"", "no-pairing", "port-text", "html"}, info);
    if (name == "discovery") return oneOf({"", "oversized", "twice"}, discovery);
    if (name == "status") {
        // "status" alone clears it; "status 500 {…}" sets the status and the body.
        if (value.empty()) {
            status.reset();
            statusBody.clear();
            return std::nullopt;
        }
        const auto space = value.find(' ');
        const auto code = parseInt(value.substr(0, space));
        if (!code || *code < 100 || *code > 599) return "status: a number from 100 to 599";
        status = *code;
        statusBody = space == std::string::npos ? std::string() : value.substr(space + 1);
        return std::nullopt;
    }
    if (name == "delay") {
        const auto ms = value.empty() ? std::optional<int>(0) : parseInt(value);
        if (!ms || *ms < 0) return "delay: milliseconds";
        delayMs = *ms;
        return std::nullopt;
    }
    if (name == "proof") {
        if (value != "wrong" && !value.empty()) return "proof: \"wrong\" or nothing";
        wrongProof = value == "wrong";
        return std::nullopt;
    }
    if (name == "relayid") {
        if (value.empty())
            relayId.reset();
        else
            relayId = value;
        return std::nullopt;
    }
    if (name == "session") {
        if (value != "missing" && !value.empty()) return "session: \"missing\" or nothing";
        noSession = value == "missing";
        return std::nullopt;
    }
    if (name == "apply") {
        if (value != "refuse" && !value.empty()) return "apply: \"refuse\" or nothing";
        applyRefused = value == "refuse";
        return std::nullopt;
    }
    return "unknown fault \"" + name + "\"";
}

RelayState RelayState::example() {
    RelayState s;
    WindowsRelay::Adapter ethernet;
    ethernet.name = "Ethernet";
    ethernet.description = "Intel(R) Ethernet Connection I219-LM";
    ethernet.mac = "00-1A-2B-3C-4D-5E";
    ethernet.up = true;
    ethernet.speedMbps = 1000;
    ethernet.dhcp = false;
    ethernet.addresses = {"192.168.1.20/24"};
    ethernet.gateway = "192.168.1.1";
    ethernet.dns = {"192.168.1.1"};
    WindowsRelay::Adapter wifi;
    wifi.name = "Wi-Fi";
    wifi.description = "Intel(R) Wi-Fi 6 AX201 160MHz";
    wifi.mac = "00-AA-BB-CC-DD-EE";
    wifi.up = true;
    wifi.speedMbps = 866;
    wifi.dhcp = true;
    wifi.addresses = {"10.0.0.42/24"};
    wifi.gateway = "10.0.0.1";
    wifi.dns = {"10.0.0.1"};
    s.adapters = {{ethernet, std::nullopt}, {wifi, SimulatedLease{"10.0.0.42/24", "10.0.0.1", {"10.0.0.1"}}}};
    return s;
}

std::optional<RelayState> RelayState::read(const std::string& text, std::string& error) {
    const json o = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!o.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    try {
        RelayState s;
        s.id = get<std::string>(o, "id", s.id);
        s.name = get<std::string>(o, "name", s.name);
        s.os = get<std::string>(o, "os", s.os);
        s.version = get<std::string>(o, "version", s.version);
        s.protocol = get<std::string>(o, "protocol", s.protocol);
        if (o.contains("advertisedPort") && !o["advertisedPort"].is_null())
            s.advertisedPort = o["advertisedPort"].get<std::int64_t>();
        s.asyncDelayMs = get<int>(o, "asyncDelayMs", s.asyncDelayMs);
        for (const auto& a : o.value("adapters", json::array())) {
            auto adapter = WindowsRelay::decode<WindowsRelay::Adapter>(a.dump());
            if (!adapter) {
                error = "an adapter that is not a complete Adapter: " + a.dump();
                return std::nullopt;
            }
            SimulatedAdapter sim{*adapter, std::nullopt};
            if (a.contains("lease") && a["lease"].is_object()) {
                const json& l = a["lease"];
                sim.lease = SimulatedLease{l.at("address").get<std::string>(), std::nullopt,
                                           get<std::vector<std::string>>(l, "dns", {})};
                if (l.contains("gateway") && !l["gateway"].is_null()) sim.lease->gateway = l["gateway"].get<std::string>();
            }
            s.adapters.push_back(std::move(sim));
        }
        // Held in a variable: items() refers into the object it is called on, so a temporary would be gone
        // before the loop reads it.
        const json macs = o.value("macs", json::object());
        for (const auto& [macId, m] : macs.items()) {
            const auto key = Base64::decode(m.at("key").get<std::string>());
            if (!key) {
                error = "the key of Mac " + macId + " is not Base64";
                return std::nullopt;
            }
            PairedMac& mac = s.macs[macId];
            mac.name = get<std::string>(m, "name", "");
            mac.key = *key;
            const json nonces = m.value("nonces", json::object());
            for (const auto& [nonce, signedAt] : nonces.items()) mac.nonces[nonce] = UsedNonce{signedAt.get<std::int64_t>(), {}};
            if (m.contains("forgottenUpTo") && !m["forgottenUpTo"].is_null())
                mac.forgottenUpTo = m["forgottenUpTo"].get<std::int64_t>();
        }
        s.faults = readFaults(o.value("faults", json::object()));
        return s;
    } catch (const json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::string RelayState::write() const {
    json o{{"id", id},     {"name", name}, {"os", os}, {"version", version}, {"protocol", protocol},
           {"asyncDelayMs", asyncDelayMs}};
    if (advertisedPort) o["advertisedPort"] = *advertisedPort;
    json list = json::array();
    for (const auto& sim : adapters) {
        json a = json::parse(WindowsRelay::encode(sim.adapter));
        if (sim.lease) {
            json l{{"address", sim.lease->address}, {"dns", sim.lease->dns}};
            if (sim.lease->gateway) l["gateway"] = *sim.lease->gateway;
            a["lease"] = l;
        }
        list.push_back(a);
    }
    o["adapters"] = list;
    json macList = json::object();
    for (const auto& [macId, m] : macs) {
        json mac{{"name", m.name}, {"key", Base64::encode(m.key)}};
        if (!m.nonces.empty()) {
            json nonces = json::object();
            for (const auto& [nonce, used] : m.nonces) nonces[nonce] = used.signedAt;
            mac["nonces"] = nonces;
        }
        if (m.forgottenUpTo) mac["forgottenUpTo"] = *m.forgottenUpTo;
        macList[macId] = mac;
    }
    o["macs"] = macList;
    o["faults"] = faultsJson(faults);
    return o.dump(2) + "\n";
}
