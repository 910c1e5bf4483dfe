#include "InterfaceTools.h"

#include <algorithm>
#include <cstdio>

#include "Addresses.h"

namespace InterfaceTools {

namespace {

// Interface flag bits and names, in the kernel's order.
const std::pair<unsigned, const char*> flagNames[] = {
    {0x1, "UP"},          {0x2, "BROADCAST"}, {0x8, "LOOPBACK"},   {0x10, "POINTOPOINT"},
    {0x20, "SMART"},      {0x40, "RUNNING"},  {0x800, "SIMPLEX"},  {0x8000, "MULTICAST"},
};

std::string bitList(unsigned bits, const std::pair<unsigned, const char*>* names, size_t count) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", bits);
    std::string out = std::string(hex) + "<";
    bool first = true;
    for (size_t i = 0; i < count; ++i) {
        if (!(bits & names[i].first)) continue;
        out += (first ? "" : ",") + std::string(names[i].second);
        first = false;
    }
    return out + ">";
}

std::string flagsText(const Device& d) {
    unsigned bits = 0x8000;  // MULTICAST
    switch (d.kind) {
    case DeviceKind::ethernet:
    case DeviceKind::wifi:
    case DeviceKind::bridge: bits |= 0x2 | 0x20 | 0x800; break;
    case DeviceKind::vlan: bits |= 0x2 | 0x800; break;
    case DeviceKind::loopback: bits |= 0x8; break;
    case DeviceKind::tunnel: bits |= 0x10; break;
    }
    if (d.up) bits |= 0x1 | 0x40;
    return bitList(bits, flagNames, std::size(flagNames));
}

const char* optionsText(DeviceKind kind) {
    switch (kind) {
    case DeviceKind::ethernet: return "6467<RXCSUM,TXCSUM,VLAN_MTU,TSO4,TSO6,CHANNEL_IO,PARTIAL_CSUM,ZEROINVERT_CSUM>";
    case DeviceKind::wifi: return "6463<RXCSUM,TXCSUM,TSO4,TSO6,CHANNEL_IO,PARTIAL_CSUM,ZEROINVERT_CSUM>";
    case DeviceKind::bridge: return "63<RXCSUM,TXCSUM,TSO4,TSO6>";
    case DeviceKind::vlan: return "3<RXCSUM,TXCSUM>";
    case DeviceKind::loopback: return "1203<RXCSUM,TXCSUM,TXSTATUS,SW_TIMESTAMP>";
    case DeviceKind::tunnel: return nullptr;
    }
    return nullptr;
}

// Interface index as netstat's <Link#N> shows it: lo0 and the devices in the state's order.
int linkIndex(const State& state, const Device& device) {
    int index = 1;
    for (const auto& d : state.devices) {
        if (&d == &device) return index;
        ++index;
    }
    return index;
}

// The link-local IPv6 address the system derives from the hardware address (modified EUI-64).
std::string linkLocalIPv6(const Device& d) {
    unsigned b[6] = {0, 0, 0, 0, 0, 1};
    if (!d.mac || std::sscanf(d.mac->c_str(), "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) != 6)
        return "fe80::1";
    char text[64];
    std::snprintf(text, sizeof text, "fe80::%x:%x:%x:%x", ((b[0] ^ 0x02) << 8) | b[1], (b[2] << 8) | 0xff,
                  0xfe00 | b[3], (b[4] << 8) | b[5]);
    return text;
}

const Device* presentDevice(const State& state, const std::string& name) {
    const Device* d = state.device(name);
    return d && Live::present(state, *d) ? d : nullptr;
}

ToolResult noSuchInterface(const std::string& name) {
    return {"", "ifconfig: interface " + name + " does not exist\n", 1};
}

std::string describe(const State& state, const Device& d) {
    const bool linked = Live::linkUp(state, d);
    std::string out = d.name + ": flags=" + flagsText(d) + " mtu " + std::to_string(d.mtu) + "\n";
    if (const char* options = optionsText(d.kind)) out += "\toptions=" + std::string(options) + "\n";
    if (d.mac && d.kind != DeviceKind::loopback && d.kind != DeviceKind::tunnel) out += "\tether " + *d.mac + "\n";

    const std::string scope = "scopeid 0x" + [&] {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", linkIndex(state, d));
        return std::string(hex);
    }();
    if (d.kind == DeviceKind::loopback) {
        // The loopback lists its IPv4 addresses before its IPv6 ones and has no broadcast address.
        for (const auto& a : Live::deviceAddresses(state, d))
            out += "\tinet " + Addresses::formatIPv4(a.ip) + " netmask " + Addresses::hexMask(a.mask) + "\n";
        out += "\tinet6 ::1 prefixlen 128\n";
        out += "\tinet6 fe80::1%" + d.name + " prefixlen 64 " + scope + "\n";
    } else if (linked) {
        out += "\tinet6 " + linkLocalIPv6(d) + "%" + d.name + " prefixlen 64 secured " + scope + "\n";
        for (const auto& a : Live::deviceAddresses(state, d)) {
            const std::string ip = Addresses::formatIPv4(a.ip);
            if (d.kind == DeviceKind::tunnel)
                out += "\tinet " + ip + " --> " + ip + " netmask " + Addresses::hexMask(a.mask) + "\n";
            else
                out += "\tinet " + ip + " netmask " + Addresses::hexMask(a.mask) + " broadcast " +
                       Addresses::formatIPv4(a.ip | ~a.mask) + "\n";
        }
    }
    if (d.kind == DeviceKind::vlan)
        if (const VLANEntry* v = state.vlanOnDevice(d.name))
            out += "\tvlan: " + std::to_string(v->tag) + " parent interface: " + v->parent + "\n";
    out += "\tnd6 options=201<PERFORMNUD,DAD>\n";
    if (d.kind == DeviceKind::bridge) {
        out += "\tmedia: <unknown type>\n";
    } else if (Live::reportsStatus(d.kind)) {
        if (!linked)
            out += "\tmedia: autoselect (none)\n";
        else if (d.media)
            out += "\tmedia: autoselect (" + *d.media + ")\n";
        else
            out += "\tmedia: autoselect\n";
    }
    if (Live::reportsStatus(d.kind)) out += std::string("\tstatus: ") + (linked ? "active" : "inactive") + "\n";
    return out;
}

ToolResult addAlias(StateStore& store, Device& d, const std::string& ip, const std::string& mask) {
    if (!Invocation::elevated()) return {"", "ifconfig: ioctl (SIOCAIFADDR): Permission denied\n", 1};
    if (!Addresses::parseIPv4(ip)) return {"", "ifconfig: " + ip + ": bad value\n", 1};
    const auto maskValue = Addresses::parseMask(mask, true);
    if (!maskValue) return {"", "ifconfig: " + mask + ": bad value\n", 1};
    // Adding an address the interface already has only changes its mask.
    std::erase_if(d.aliases, [&](const InterfaceAddress& a) { return a.ip == ip; });
    d.aliases.push_back({ip, Addresses::formatIPv4(*maskValue)});
    store.markChanged();
    return {};
}

ToolResult removeAlias(StateStore& store, Device& d, const std::string& ip) {
    if (!Invocation::elevated()) return {"", "ifconfig: ioctl (SIOCDIFADDR): Permission denied\n", 1};
    const auto before = d.aliases.size();
    std::erase_if(d.aliases, [&](const InterfaceAddress& a) { return a.ip == ip; });
    if (d.aliases.size() == before) return {"", "ifconfig: ioctl (SIOCDIFADDR): Can't assign requested address\n", 1};
    store.markChanged();
    return {};
}

}  // namespace

ToolResult ifconfig(StateStore& store, const Arguments& args) {
    State& state = store.state();
    const bool show = args.size() == 1;
    const bool add = args.size() == 5 && args[1] == "alias" && args[3] == "netmask";
    const bool remove = args.size() == 3 && args[1] == "-alias";
    if (!show && !add && !remove)
        return {"", "usage: ifconfig interface [alias address netmask mask | -alias address]\n", 1};
    if (!presentDevice(state, args[0])) return noSuchInterface(args[0]);
    Device& d = *state.device(args[0]);
    if (add) return addAlias(store, d, args[2], args[4]);
    if (remove) return removeAlias(store, d, args[2]);
    return {describe(state, d), "", 0};
}

ToolResult route(StateStore& store, const Arguments& args) {
    const State& state = store.state();
    if (args != Arguments{"-n", "get", "default"})
        return {"", "usage: route [-dnqtv] command [[modifiers] args]\n", 64};
    // The default route belongs to the first service in the order that is up with an address and a router.
    for (const auto& s : state.services) {
        if (!s.device) continue;
        const auto router = Live::router(state, s);
        if (!router) continue;
        const Device* d = state.device(*s.device);
        std::string out;
        out += "   route to: default\n";
        out += "destination: default\n";
        out += "       mask: default\n";
        out += "    gateway: " + *router + "\n";
        out += "  interface: " + d->name + "\n";
        out += "      flags: <UP,GATEWAY,DONE,STATIC,PRCLONING,GLOBAL>\n";
        out += " recvpipe  sendpipe  ssthresh  rtt,msec    rttvar  hopcount      mtu     expire\n";
        char numbers[128];
        std::snprintf(numbers, sizeof numbers, "%9d %9d %9d %9d %9d %9d %9d %9d\n", 0, 0, 0, 0, 0, 0, d->mtu, 0);
        out += numbers;
        return {out, "", 0};
    }
    return {"", "route: writing to routing socket: not in table\n", 1};
}

ToolResult netstat(StateStore& store, const Arguments& args) {
    const State& state = store.state();
    bool i = false, b = false, n = false, other = args.empty();
    for (const auto& a : args) {
        if (a.size() < 2 || a[0] != '-') other = true;
        for (size_t k = 1; k < a.size(); ++k) (a[k] == 'i' ? i : a[k] == 'b' ? b : a[k] == 'n' ? n : other) = true;
    }
    if (other || !i || !b || !n) return {"", "usage: netstat -ibn\n", 64};

    // Columns as the tool pads them; a value wider than its column still keeps one space before the next.
    auto row = [](std::string name, std::string mtu, std::string network, std::string address,
                  const std::vector<std::string>& numbers) {
        auto left = [](std::string s, size_t w) { return s.size() < w ? s + std::string(w - s.size(), ' ') : s; };
        auto right = [](std::string s, size_t w) { return s.size() < w ? std::string(w - s.size(), ' ') + s : s; };
        static const size_t widths[] = {8, 5, 10, 8, 5, 10, 5};
        std::string out = left(name, 10) + " " + left(mtu, 5) + " " + left(network, 13) + " " + left(address, 17);
        for (size_t k = 0; k < numbers.size(); ++k) out += " " + right(numbers[k], widths[k]);
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out + "\n";
    };
    std::string out = row("Name", "Mtu", "Network", "Address", {"Ipkts", "Ierrs", "Ibytes", "Opkts", "Oerrs", "Obytes", "Coll"});
    for (const auto& d : state.devices) {
        if (!Live::present(state, d)) continue;
        const std::string name = d.name + (d.up ? "" : "*");
        const std::string mtu = std::to_string(d.mtu);
        const Counters& c = d.counters;
        const std::string address = d.kind == DeviceKind::loopback || d.kind == DeviceKind::tunnel ? "" : d.mac.value_or("");
        out += row(name, mtu, "<Link#" + std::to_string(linkIndex(state, d)) + ">", address,
                   {std::to_string(c.packetsIn), std::to_string(c.errorsIn), std::to_string(c.bytesIn),
                    std::to_string(c.packetsOut), std::to_string(c.errorsOut), std::to_string(c.bytesOut), "0"});
        for (const auto& a : Live::deviceAddresses(state, d))
            out += row(name, mtu, Addresses::networkLabel(a.ip, a.mask), Addresses::formatIPv4(a.ip),
                       {std::to_string(c.packetsIn), "-", std::to_string(c.bytesIn), std::to_string(c.packetsOut), "-",
                        std::to_string(c.bytesOut), "-"});
    }
    return {out, "", 0};
}

}  // namespace InterfaceTools
