#include "NetworkSetupTool.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "Addresses.h"

namespace NetworkSetupTool {

namespace {

const std::string header = "An asterisk (*) denotes that a network service is disabled.\n";
const std::string notValid = "** Error: The parameters were not valid.\n";
// networksetup reports its errors on standard output.
constexpr int parameterStatus = 4;

ToolResult output(std::string text) { return {std::move(text), "", 0}; }
ToolResult invalid() { return {notValid, "", parameterStatus}; }
ToolResult failure(const std::string& message) { return {"** Error: " + message + "\n", "", parameterStatus}; }
ToolResult unknownService(const std::string& name) {
    return {name + " is not a recognized network service.\n" + notValid, "", parameterStatus};
}

std::string lowercased(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// A VLAN tag as the tool takes it: decimal digits only.
std::optional<long long> parseTag(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// ---- listings ----

ToolResult listAllServices(State& state) {
    std::string out = header;
    for (const auto& s : state.services) out += (s.enabled ? "" : "*") + s.name + "\n";
    return output(out);
}

ToolResult listServiceOrder(State& state) {
    std::string out = header;
    int number = 0;
    for (const auto& s : state.services) {
        const std::string label = s.enabled ? "(" + std::to_string(++number) + ")" : "(*)";
        out += label + " " + s.name + "\n";
        out += "(Hardware Port: " + s.hardwarePort.value_or("") + ", Device: " + s.device.value_or("") + ")\n\n";
    }
    return output(out);
}

ToolResult info(State& state, Service& s) {
    std::string out;
    const auto address = Live::address(state, s);
    auto addressLines = [&](const std::string& router) {
        if (!address) return;
        out += "IP address: " + Addresses::formatIPv4(address->ip) + "\n";
        out += "Subnet mask: " + Addresses::formatIPv4(address->mask) + "\n";
        out += "Router: " + router + "\n";
    };
    auto manualLines = [&](const std::string& router) {
        if (s.ip) out += "IP address: " + *s.ip + "\n";
        if (s.mask) out += "Subnet mask: " + *s.mask + "\n";
        out += "Router: " + router + "\n";
    };
    // The tool prints a missing router as "(null)", whatever the configuration.
    switch (s.mode) {
    case ServiceMode::dhcp:
        out += "DHCP Configuration\n";
        addressLines(Live::router(state, s).value_or("(null)"));
        out += "Client ID: \n";
        break;
    case ServiceMode::bootp:
        out += "BOOTP Configuration\n";
        addressLines(Live::router(state, s).value_or("(null)"));
        break;
    case ServiceMode::manual:
        out += "Manual Configuration\n";
        manualLines(s.router.value_or("(null)"));
        break;
    case ServiceMode::manualWithDHCPRouter:
        out += "Manually Using DHCP Router Configuration\n";
        manualLines(Live::router(state, s).value_or("(null)"));
        break;
    case ServiceMode::off:
        break;
    }
    out += "IPv6: Automatic\nIPv6 IP address: none\nIPv6 Router: none\n";
    if (s.device)
        if (const Device* d = state.device(*s.device); d && d->mac)
            out += (d->kind == DeviceKind::wifi ? "Wi-Fi ID: " : "Ethernet Address: ") + *d->mac + "\n";
    return output(out);
}

ToolResult dnsServers(State&, Service& s) {
    if (s.dns.empty()) return output("There aren't any DNS Servers set on " + s.name + ".\n");
    std::string out;
    for (const auto& server : s.dns) out += server + "\n";
    return output(out);
}

ToolResult additionalRoutes(State&, Service& s) {
    if (s.routes.empty()) return output("There are no additional IPv4 routes on " + s.name + ".\n");
    std::string out;
    for (const auto& r : s.routes) out += r.destination + " " + r.mask + " " + r.gateway + "\n";
    return output(out);
}

ToolResult listVLANs(State& state) {
    if (state.vlans.empty()) return output("There are no VLANs currently configured on this system.\n");
    std::string out;
    for (const auto& v : state.vlans) {
        out += "VLAN User Defined Name: " + v.name + "\n";
        out += "Parent Device: " + v.parent + "\n";
        out += "Device (\"Hardware\" Port): " + v.device + "\n";
        out += "Tag: " + std::to_string(v.tag) + "\n\n";
    }
    return output(out);
}

std::string portOfDevice(const State& state, const std::string& device) {
    for (const auto& s : state.services)
        if (s.device == device && s.hardwarePort) return *s.hardwarePort;
    return device;
}

ToolResult listVLANCapable(State& state) {
    std::string out;
    for (const auto& name : state.vlanCapable) {
        const Device* d = state.device(name);
        if (!d || !Live::present(state, *d)) continue;
        // The device first, its hardware port in parentheses.
        out += name + " (" + portOfDevice(state, name) + ")\n";
    }
    return output(out);
}

// ---- changes ----

ToolResult setDHCP(State&, Service& s) {
    s.mode = ServiceMode::dhcp;
    s.ip.reset();
    s.mask.reset();
    s.router.reset();
    return output("");
}

ToolResult setManual(Service& s, const Arguments& values) {
    if (!Addresses::parseIPv4(values[0]) || !Addresses::parseMask(values[1])) return invalid();
    if (values.size() == 3 && !Addresses::parseIPv4(values[2])) return invalid();
    s.mode = ServiceMode::manual;
    s.ip = values[0];
    s.mask = values[1];
    s.router = values.size() == 3 ? std::optional(values[2]) : std::nullopt;
    return output("");
}

ToolResult setDNSServers(Service& s, const Arguments& servers) {
    if (servers.size() == 1 && lowercased(servers[0]) == "empty") {
        s.dns.clear();
        return output("");
    }
    for (const auto& server : servers)
        if (!Addresses::parseIPv4(server) && !Addresses::isIPv6(server))
            return {server + " is not a valid IP address.\n" + notValid, "", parameterStatus};
    s.dns = servers;
    return output("");
}

ToolResult orderServices(State& state, const Arguments& names) {
    for (const auto& name : names)
        if (!state.service(name)) return unknownService(name);
    const std::set<std::string> distinct(names.begin(), names.end());
    if (distinct.size() != names.size() || names.size() != state.services.size())
        return failure("The service order must name every network service exactly once.");
    std::vector<Service> ordered;
    for (const auto& name : names) ordered.push_back(*state.service(name));
    state.services = std::move(ordered);
    return output("");
}

ToolResult setAdditionalRoutes(Service& s, const Arguments& values) {
    if (values.size() % 3 != 0) return invalid();
    std::vector<StaticRouteEntry> routes;
    for (size_t i = 0; i < values.size(); i += 3) {
        if (!Addresses::parseIPv4(values[i]) || !Addresses::parseMask(values[i + 1]) ||
            !Addresses::parseIPv4(values[i + 2]))
            return invalid();
        routes.push_back({values[i], values[i + 1], values[i + 2]});
    }
    s.routes = std::move(routes);
    return output("");
}

ToolResult createVLAN(State& state, const Arguments& args) {
    const std::string& name = args[0];
    const std::string& parent = args[1];
    const auto tag = parseTag(args[2]);
    if (name.empty() || name.find_first_of("\r\n") != std::string::npos || !tag || *tag < 1 || *tag > 4094)
        return invalid();
    const Device* parentDevice = state.device(parent);
    const bool capable = std::find(state.vlanCapable.begin(), state.vlanCapable.end(), parent) != state.vlanCapable.end();
    if (!parentDevice || !capable || !Live::present(state, *parentDevice))
        return failure(parent + " cannot carry a VLAN.");
    for (const auto& v : state.vlans) {
        if (v.parent == parent && v.tag == *tag)
            return failure("A VLAN with tag " + std::to_string(*tag) + " already exists on " + parent + ".");
        if (v.name == name) return failure("A VLAN named " + name + " already exists.");
    }
    if (state.service(name)) return failure("A network service named " + name + " already exists.");

    // The lowest free vlanN, as the system numbers new VLAN interfaces.
    std::string deviceName;
    for (int n = 0;; ++n) {
        deviceName = "vlan" + std::to_string(n);
        if (!state.device(deviceName)) break;
    }
    Device device;
    device.name = deviceName;
    device.kind = DeviceKind::vlan;
    device.media = parentDevice->media;
    device.mac = parentDevice->mac;
    state.devices.push_back(device);
    state.vlans.push_back({name, parent, deviceName, *tag});
    Service service;
    service.name = name;
    service.hardwarePort = name;
    service.device = deviceName;
    state.services.push_back(service);
    return output("");
}

ToolResult deleteVLAN(State& state, const Arguments& args) {
    const auto tag = parseTag(args[2]);
    if (!tag) return invalid();
    const auto it = std::find_if(state.vlans.begin(), state.vlans.end(), [&](const VLANEntry& v) {
        return v.name == args[0] && v.parent == args[1] && v.tag == *tag;
    });
    if (it == state.vlans.end())
        return failure("There is no VLAN named " + args[0] + " with tag " + args[2] + " on " + args[1] + ".");
    const std::string device = it->device;
    state.vlans.erase(it);
    std::erase_if(state.devices, [&](const Device& d) { return d.name == device; });
    std::erase_if(state.services, [&](const Service& s) { return s.device == device; });
    if (state.defaultRoute && state.defaultRoute->device == device) state.defaultRoute.reset();
    return output("");
}

struct Command {
    bool changes;
    size_t minArgs;
    size_t maxArgs;
    std::function<ToolResult(State&, const Arguments&)> handler;
};

// Commands that name a service look it up first; an unknown name gets the tool's own sentence.
template <typename F>
std::function<ToolResult(State&, const Arguments&)> forService(F f) {
    return [f](State& state, const Arguments& args) -> ToolResult {
        Service* s = state.service(args[0]);
        if (!s) return unknownService(args[0]);
        return f(state, *s, Arguments(args.begin() + 1, args.end()));
    };
}

const std::map<std::string, Command>& commands() {
    constexpr size_t any = ~size_t(0);
    static const std::map<std::string, Command> table = {
        {"-listallnetworkservices", {false, 0, 0, [](State& st, const Arguments&) { return listAllServices(st); }}},
        {"-listnetworkserviceorder", {false, 0, 0, [](State& st, const Arguments&) { return listServiceOrder(st); }}},
        {"-getinfo", {false, 1, 1, forService([](State& st, Service& s, const Arguments&) { return info(st, s); })}},
        {"-getdnsservers",
         {false, 1, 1, forService([](State& st, Service& s, const Arguments&) { return dnsServers(st, s); })}},
        {"-getadditionalroutes",
         {false, 1, 1, forService([](State& st, Service& s, const Arguments&) { return additionalRoutes(st, s); })}},
        {"-listvlans", {false, 0, 0, [](State& st, const Arguments&) { return listVLANs(st); }}},
        {"-listdevicesthatsupportvlan", {false, 0, 0, [](State& st, const Arguments&) { return listVLANCapable(st); }}},
        {"-setdhcp", {true, 1, 2, forService([](State& st, Service& s, const Arguments&) { return setDHCP(st, s); })}},
        {"-setmanual",
         {true, 3, 4, forService([](State&, Service& s, const Arguments& rest) { return setManual(s, rest); })}},
        {"-setdnsservers",
         {true, 2, any, forService([](State&, Service& s, const Arguments& rest) { return setDNSServers(s, rest); })}},
        {"-ordernetworkservices", {true, 0, any, orderServices}},
        {"-setadditionalroutes",
         {true, 1, any,
          forService([](State&, Service& s, const Arguments& rest) { return setAdditionalRoutes(s, rest); })}},
        {"-createvlan", {true, 3, 3, createVLAN}},
        {"-deletevlan", {true, 3, 3, deleteVLAN}},
    };
    return table;
}

}  // namespace

ToolResult run(StateStore& store, const Arguments& args) {
    if (args.empty()) return failure("Missing command. Usage: networksetup -<command> [arguments]");
    // The tool takes its command words in any letter case.
    const auto it = commands().find(lowercased(args[0]));
    if (it == commands().end()) return failure("Unknown command " + args[0] + ".");
    const Command& command = it->second;
    if (command.changes && !Invocation::elevated()) return {"** Error: Command requires admin privileges.\n", "", 1};
    const Arguments rest(args.begin() + 1, args.end());
    if (rest.size() < command.minArgs || rest.size() > command.maxArgs) return invalid();
    ToolResult result = command.handler(store.state(), rest);
    if (command.changes && result.status == 0) store.markChanged();
    return result;
}

}  // namespace NetworkSetupTool
