#include "State.h"

#include <cmath>
#include <limits>
#include <set>

#include "Addresses.h"

using nlohmann::json;

Service* State::service(const std::string& name) {
    for (auto& s : services)
        if (s.name == name) return &s;
    return nullptr;
}

Device* State::device(const std::string& name) {
    for (auto& d : devices)
        if (d.name == name) return &d;
    return nullptr;
}

const Device* State::device(const std::string& name) const {
    for (const auto& d : devices)
        if (d.name == name) return &d;
    return nullptr;
}

const VLANEntry* State::vlanOnDevice(const std::string& name) const {
    for (const auto& v : vlans)
        if (v.device == name) return &v;
    return nullptr;
}

namespace {

const char* kindNames[] = {"ethernet", "wifi", "bridge", "vlan", "loopback", "tunnel"};
const char* modeNames[] = {"dhcp", "manual", "manual-with-dhcp-router", "bootp", "off"};

// Reads one JSON object strictly: every key must be known, every value of its type. A typo in a
// hand-written state file then fails loudly instead of silently meaning something else.
class ObjectReader {
public:
    ObjectReader(const json& value, std::string where) : m_where(std::move(where)) {
        if (!value.is_object()) fail(m_where, "must be an object");
        m_object = &value;
    }
    // Call once every field was read: any other key is an error.
    void done() const {
        for (const auto& [key, _] : m_object->items())
            if (!m_seen.count(key)) fail(m_where + "." + key, "is not a known field");
    }

    const json* find(const std::string& key) {
        m_seen.insert(key);
        const auto it = m_object->find(key);
        return it == m_object->end() ? nullptr : &*it;
    }
    const json& required(const std::string& key) {
        const json* v = find(key);
        if (!v) fail(m_where + "." + key, "is missing");
        return *v;
    }
    std::string path(const std::string& key) const { return m_where + "." + key; }

    std::string text(const std::string& key) {
        const json& v = required(key);
        if (!v.is_string()) fail(path(key), "must be a string");
        return v.get<std::string>();
    }
    std::optional<std::string> optionalText(const std::string& key) {
        const json* v = find(key);
        if (!v || v->is_null()) return std::nullopt;
        if (!v->is_string()) fail(path(key), "must be a string or null");
        return v->get<std::string>();
    }
    bool flag(const std::string& key, bool fallback) {
        const json* v = find(key);
        if (!v) return fallback;
        if (!v->is_boolean()) fail(path(key), "must be true or false");
        return v->get<bool>();
    }
    double number(const std::string& key, double fallback) {
        const json* v = find(key);
        if (!v) return fallback;
        if (!v->is_number() || !std::isfinite(v->get<double>())) fail(path(key), "must be a number");
        return v->get<double>();
    }
    std::uint64_t count(const std::string& key) {
        const json* v = find(key);
        if (!v) return 0;
        if (!v->is_number_unsigned()) fail(path(key), "must be a whole number, not negative");
        return v->get<std::uint64_t>();
    }
    long long integer(const std::string& key) {
        const json& v = required(key);
        if (!v.is_number_integer()) fail(path(key), "must be a whole number");
        return v.get<long long>();
    }
    const json& array(const std::string& key) {
        static const json empty = json::array();
        const json* v = find(key);
        if (!v) return empty;
        if (!v->is_array()) fail(path(key), "must be an array");
        return *v;
    }
    template <size_t N>
    int choice(const std::string& key, const char* (&names)[N], int fallback) {
        const json* v = find(key);
        if (!v) return fallback;
        if (v->is_string())
            for (size_t i = 0; i < N; ++i)
                if (v->get<std::string>() == names[i]) return int(i);
        std::string allowed;
        for (size_t i = 0; i < N; ++i) allowed += std::string(i ? ", " : "") + names[i];
        fail(path(key), "must be one of " + allowed);
    }

    [[noreturn]] static void fail(const std::string& where, const std::string& what) {
        throw StateError(where + " " + what);
    }

private:
    const json* m_object = nullptr;
    std::string m_where;
    std::set<std::string> m_seen;
};

std::string indexed(const std::string& base, size_t i) { return base + "[" + std::to_string(i) + "]"; }

void requireLineFree(const std::string& text, const std::string& where) {
    if (text.find_first_of("\r\n") != std::string::npos) ObjectReader::fail(where, "must not contain a line break");
}

bool isHex(const std::string& text) {
    if (text.empty() || text.size() % 2) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

Lease decodeLease(const json& value, const std::string& where) {
    ObjectReader r(value, where);
    Lease lease{r.text("ip"), r.text("mask"), r.optionalText("router")};
    r.done();
    if (!Addresses::parseIPv4(lease.ip)) ObjectReader::fail(r.path("ip"), "is not an IPv4 address");
    if (!Addresses::parseMask(lease.mask)) ObjectReader::fail(r.path("mask"), "is not a contiguous dotted mask");
    return lease;
}

json encodeOptional(const std::optional<std::string>& value) { return value ? json(*value) : json(nullptr); }

}  // namespace

namespace StateJson {

State decode(const json& root) {
    State state;
    ObjectReader r(root, "state");
    const json* version = r.find("version");
    if (version && (*version != 1)) ObjectReader::fail("state.version", "must be 1");
    state.timestamp = r.number("timestamp", 0);

    std::set<std::string> serviceNames;
    const json& services = r.array("services");
    for (size_t i = 0; i < services.size(); ++i) {
        const std::string where = indexed("state.services", i);
        ObjectReader s(services[i], where);
        Service svc;
        svc.name = s.text("name");
        requireLineFree(svc.name, s.path("name"));
        if (!serviceNames.insert(svc.name).second) ObjectReader::fail(s.path("name"), "repeats another service's name");
        svc.enabled = s.flag("enabled", true);
        svc.hardwarePort = s.optionalText("hardwarePort");
        svc.device = s.optionalText("device");
        svc.mode = static_cast<ServiceMode>(s.choice("mode", modeNames, 0));
        svc.ip = s.optionalText("ip");
        svc.mask = s.optionalText("mask");
        svc.router = s.optionalText("router");
        const json& dns = s.array("dns");
        for (size_t k = 0; k < dns.size(); ++k) {
            if (!dns[k].is_string()) ObjectReader::fail(indexed(s.path("dns"), k), "must be a string");
            svc.dns.push_back(dns[k].get<std::string>());
        }
        const json& routes = s.array("routes");
        for (size_t k = 0; k < routes.size(); ++k) {
            ObjectReader rr(routes[k], indexed(s.path("routes"), k));
            svc.routes.push_back({rr.text("destination"), rr.text("mask"), rr.text("gateway")});
            rr.done();
        }
        s.done();
        state.services.push_back(std::move(svc));
    }

    std::set<std::string> deviceNames;
    const json& devices = r.array("devices");
    for (size_t i = 0; i < devices.size(); ++i) {
        ObjectReader d(devices[i], indexed("state.devices", i));
        Device dev;
        dev.name = d.text("name");
        if (dev.name.empty() || dev.name.find_first_of(" \t\r\n") != std::string::npos)
            ObjectReader::fail(d.path("name"), "must be one word");
        if (!deviceNames.insert(dev.name).second) ObjectReader::fail(d.path("name"), "repeats another device's name");
        dev.kind = static_cast<DeviceKind>(d.choice("kind", kindNames, 0));
        dev.present = d.flag("present", true);
        dev.up = d.flag("up", true);
        dev.link = d.flag("link", true);
        dev.media = d.optionalText("media");
        dev.idleMedia = d.optionalText("idleMedia");
        dev.mac = d.optionalText("mac");
        const double mtu = d.number("mtu", 1500);
        if (mtu < 0 || mtu > 65535 || mtu != std::floor(mtu)) ObjectReader::fail(d.path("mtu"), "must be 0…65535");
        dev.mtu = int(mtu);
        if (const json* lease = d.find("dhcp"); lease && !lease->is_null()) dev.dhcp = decodeLease(*lease, d.path("dhcp"));
        if (const json* c = d.find("counters")) {
            ObjectReader cr(*c, d.path("counters"));
            dev.counters = {cr.count("bytesIn"), cr.count("bytesOut"), cr.count("packetsIn"),
                            cr.count("packetsOut"), cr.count("errorsIn"), cr.count("errorsOut")};
            cr.done();
        }
        if (const json* rate = d.find("rate")) {
            ObjectReader rr(*rate, d.path("rate"));
            dev.rate = {rr.number("bytesIn", 0), rr.number("bytesOut", 0)};
            rr.done();
            if (dev.rate.bytesIn < 0 || dev.rate.bytesOut < 0) ObjectReader::fail(d.path("rate"), "must not be negative");
        }
        const json& aliases = d.array("aliases");
        for (size_t k = 0; k < aliases.size(); ++k) {
            ObjectReader ar(aliases[k], indexed(d.path("aliases"), k));
            InterfaceAddress a{ar.text("ip"), ar.text("mask")};
            ar.done();
            if (!Addresses::parseIPv4(a.ip)) ObjectReader::fail(ar.path("ip"), "is not an IPv4 address");
            if (!Addresses::parseMask(a.mask)) ObjectReader::fail(ar.path("mask"), "is not a contiguous dotted mask");
            dev.aliases.push_back(a);
        }
        const json& ipv6 = d.array("ipv6");
        for (size_t k = 0; k < ipv6.size(); ++k) {
            const std::string where = indexed(d.path("ipv6"), k);
            if (!ipv6[k].is_string() || !Addresses::isIPv6(ipv6[k].get<std::string>()))
                ObjectReader::fail(where, "must be an IPv6 address");
            dev.ipv6.push_back(ipv6[k].get<std::string>());
        }
        d.done();
        state.devices.push_back(std::move(dev));
    }

    const json& vlans = r.array("vlans");
    for (size_t i = 0; i < vlans.size(); ++i) {
        ObjectReader v(vlans[i], indexed("state.vlans", i));
        state.vlans.push_back({v.text("name"), v.text("parent"), v.text("device"), v.integer("tag")});
        v.done();
    }

    const json& capable = r.array("vlanCapable");
    for (size_t i = 0; i < capable.size(); ++i) {
        if (!capable[i].is_string()) ObjectReader::fail(indexed("state.vlanCapable", i), "must be a string");
        state.vlanCapable.push_back(capable[i].get<std::string>());
    }

    if (const json* route = r.find("defaultRoute"); route && !route->is_null()) {
        ObjectReader rr(*route, "state.defaultRoute");
        TunnelRoute tunnel{rr.text("device"), rr.optionalText("gateway")};
        rr.done();
        if (!deviceNames.count(tunnel.device)) ObjectReader::fail(rr.path("device"), "names no device");
        if (tunnel.gateway && !Addresses::parseIPv4(*tunnel.gateway))
            ObjectReader::fail(rr.path("gateway"), "is not an IPv4 address");
        state.defaultRoute = tunnel;
    }

    {
        ObjectReader a(r.required("admin"), "state.admin");
        state.admin.user = a.optionalText("user");
        state.admin.salt = a.text("salt");
        state.admin.sha256 = a.text("sha256");
        if (!isHex(state.admin.salt)) ObjectReader::fail(a.path("salt"), "must be hex digits");
        if (!isHex(state.admin.sha256) || state.admin.sha256.size() != 64)
            ObjectReader::fail(a.path("sha256"), "must be 64 hex digits");
        a.done();
    }

    static const char* prompts[] = {"cancel", "allow"};
    state.systemPrompt = prompts[r.choice("systemPrompt", prompts, 0)];

    const json& faults = r.array("faults");
    for (size_t i = 0; i < faults.size(); ++i) {
        ObjectReader f(faults[i], indexed("state.faults", i));
        static const char* actions[] = {"fail", "hang"};
        Fault fault;
        fault.tool = f.text("tool");
        fault.arg = f.optionalText("arg");
        fault.action = static_cast<Fault::Action>(f.choice("action", actions, 0));
        fault.message = f.optionalText("message").value_or("");
        f.done();
        state.faults.push_back(std::move(fault));
    }

    const json& neighbours = r.array("neighbours");
    for (size_t i = 0; i < neighbours.size(); ++i) {
        ObjectReader n(neighbours[i], indexed("state.neighbours", i));
        Neighbour entry{n.text("ip"), n.text("mac"), n.text("device")};
        n.done();
        if (!Addresses::parseIPv4(entry.ip)) ObjectReader::fail(n.path("ip"), "is not an IPv4 address");
        state.neighbours.push_back(std::move(entry));
    }

    if (const json* next = r.find("nextElevationError"); next && !next->is_null()) {
        if (!next->is_number_integer() || (*next != -128 && *next != -60006 && *next != -60007))
            ObjectReader::fail("state.nextElevationError", "must be -128, -60006, -60007 or null");
        state.nextElevationError = next->get<int>();
    }
    r.done();
    return state;
}

json encode(const State& state) {
    json root = json::object();
    root["version"] = 1;
    root["timestamp"] = state.timestamp;

    json services = json::array();
    for (const auto& s : state.services) {
        json routes = json::array();
        for (const auto& r : s.routes)
            routes.push_back({{"destination", r.destination}, {"mask", r.mask}, {"gateway", r.gateway}});
        services.push_back({{"name", s.name},
                            {"enabled", s.enabled},
                            {"hardwarePort", encodeOptional(s.hardwarePort)},
                            {"device", encodeOptional(s.device)},
                            {"mode", modeNames[int(s.mode)]},
                            {"ip", encodeOptional(s.ip)},
                            {"mask", encodeOptional(s.mask)},
                            {"router", encodeOptional(s.router)},
                            {"dns", s.dns},
                            {"routes", routes}});
    }
    root["services"] = services;

    json devices = json::array();
    for (const auto& d : state.devices) {
        json aliases = json::array();
        for (const auto& a : d.aliases) aliases.push_back({{"ip", a.ip}, {"mask", a.mask}});
        json lease = nullptr;
        if (d.dhcp) lease = {{"ip", d.dhcp->ip}, {"mask", d.dhcp->mask}, {"router", encodeOptional(d.dhcp->router)}};
        devices.push_back({{"name", d.name},
                           {"kind", kindNames[int(d.kind)]},
                           {"present", d.present},
                           {"up", d.up},
                           {"link", d.link},
                           {"media", encodeOptional(d.media)},
                           {"idleMedia", encodeOptional(d.idleMedia)},
                           {"mac", encodeOptional(d.mac)},
                           {"mtu", d.mtu},
                           {"dhcp", lease},
                           {"counters",
                            {{"bytesIn", d.counters.bytesIn},
                             {"bytesOut", d.counters.bytesOut},
                             {"packetsIn", d.counters.packetsIn},
                             {"packetsOut", d.counters.packetsOut},
                             {"errorsIn", d.counters.errorsIn},
                             {"errorsOut", d.counters.errorsOut}}},
                           {"rate", {{"bytesIn", d.rate.bytesIn}, {"bytesOut", d.rate.bytesOut}}},
                           {"aliases", aliases},
                           {"ipv6", d.ipv6}});
    }
    root["devices"] = devices;

    json vlans = json::array();
    for (const auto& v : state.vlans)
        vlans.push_back({{"name", v.name}, {"parent", v.parent}, {"device", v.device}, {"tag", v.tag}});
    root["vlans"] = vlans;
    root["vlanCapable"] = state.vlanCapable;
    root["defaultRoute"] = state.defaultRoute ? json{{"device", state.defaultRoute->device},
                                                     {"gateway", encodeOptional(state.defaultRoute->gateway)}}
                                              : json(nullptr);
    root["admin"] = {{"user", encodeOptional(state.admin.user)}, {"salt", state.admin.salt}, {"sha256", state.admin.sha256}};
    root["systemPrompt"] = state.systemPrompt;

    json faults = json::array();
    for (const auto& f : state.faults)
        faults.push_back({{"tool", f.tool},
                          {"arg", encodeOptional(f.arg)},
                          {"action", f.action == Fault::Action::fail ? "fail" : "hang"},
                          {"message", f.message}});
    root["faults"] = faults;
    root["nextElevationError"] = state.nextElevationError ? json(*state.nextElevationError) : json(nullptr);
    json neighbours = json::array();
    for (const auto& n : state.neighbours) neighbours.push_back({{"ip", n.ip}, {"mac", n.mac}, {"device", n.device}});
    root["neighbours"] = neighbours;
    return root;
}

}  // namespace StateJson

namespace Live {

bool reportsStatus(DeviceKind kind) { return kind != DeviceKind::loopback && kind != DeviceKind::tunnel; }

bool present(const State& state, const Device& device) {
    if (!device.present) return false;
    if (device.kind == DeviceKind::vlan)
        if (const VLANEntry* v = state.vlanOnDevice(device.name))
            if (const Device* parent = state.device(v->parent)) return parent->present;
    return true;
}

bool linkUp(const State& state, const Device& device) {
    if (!present(state, device) || !device.up) return false;
    if (!reportsStatus(device.kind)) return true;
    if (!device.link) return false;
    if (device.kind == DeviceKind::vlan)
        if (const VLANEntry* v = state.vlanOnDevice(device.name))
            if (const Device* parent = state.device(v->parent)) return parent->up && parent->link;
    return true;
}

namespace {

// A DHCP client that finds no server picks a 169.254/16 address; derive it from the device so it
// stays the same from one run of the tools to the next.
Address selfAssigned(const Device& device) {
    std::uint32_t hash = 2166136261u;
    for (char c : device.name + device.mac.value_or("")) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    const std::uint32_t third = 1 + hash % 254;
    const std::uint32_t fourth = 1 + (hash / 254) % 254;
    return {(169u << 24) | (254u << 16) | (third << 8) | fourth, 0xFFFF0000u};
}

std::optional<Address> parsed(const std::optional<std::string>& ip, const std::optional<std::string>& mask) {
    if (!ip || !mask) return std::nullopt;
    const auto a = Addresses::parseIPv4(*ip);
    const auto m = Addresses::parseIPv4(*mask);
    if (!a || !m) return std::nullopt;
    return Address{*a, *m};
}

const Device* linkedDevice(const State& state, const Service& service) {
    if (!service.enabled || !service.device) return nullptr;
    const Device* device = state.device(*service.device);
    return device && linkUp(state, *device) ? device : nullptr;
}

}  // namespace

std::optional<Address> address(const State& state, const Service& service) {
    if (!service.enabled) return std::nullopt;
    const Device* device = linkedDevice(state, service);
    if (service.device && !device) return std::nullopt;
    switch (service.mode) {
    case ServiceMode::manual:
    case ServiceMode::manualWithDHCPRouter:
        return parsed(service.ip, service.mask);
    case ServiceMode::dhcp:
    case ServiceMode::bootp:
        if (!device) return std::nullopt;
        if (device->dhcp) return parsed(device->dhcp->ip, device->dhcp->mask);
        return selfAssigned(*device);
    case ServiceMode::off:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> router(const State& state, const Service& service) {
    if (!address(state, service)) return std::nullopt;
    if (service.mode == ServiceMode::manual) return service.router;
    const Device* device = linkedDevice(state, service);
    if (device && device->dhcp) return device->dhcp->router;
    return std::nullopt;
}

std::vector<Address> deviceAddresses(const State& state, const Device& device) {
    std::vector<Address> out;
    if (!linkUp(state, device)) return out;
    for (const auto& s : state.services)
        if (s.device == device.name)
            if (auto a = address(state, s)) out.push_back(*a);
    for (const auto& alias : device.aliases)
        if (auto a = parsed(alias.ip, alias.mask)) out.push_back(*a);
    return out;
}

void advanceCounters(State& state, double now) {
    const double elapsed = now - state.timestamp;
    if (elapsed > 0) {
        for (auto& d : state.devices) {
            if (!linkUp(state, d)) continue;
            // Whole bytes only; a packet is counted per 1000 bytes.
            auto add = [&](std::uint64_t& bytes, std::uint64_t& packets, double rate) {
                const double delta = std::floor(rate * elapsed);
                if (!(delta >= 1)) return;
                const std::uint64_t step = delta >= 9.0e18 ? std::uint64_t(9.0e18) : std::uint64_t(delta);
                bytes += step;
                packets += step / 1000;
            };
            add(d.counters.bytesIn, d.counters.packetsIn, d.rate.bytesIn);
            add(d.counters.bytesOut, d.counters.packetsOut, d.rate.bytesOut);
        }
    }
    state.timestamp = now;
}

}  // namespace Live
