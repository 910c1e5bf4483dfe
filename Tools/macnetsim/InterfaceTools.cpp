#include "InterfaceTools.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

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

// Interface index as netstat's <Link#N> and the IPv6 scope ids show it: the devices in the state's order.
int linkIndex(const State& state, const Device& device) {
    int index = 1;
    for (const auto& d : state.devices) {
        if (&d == &device) return index;
        ++index;
    }
    return index;
}

std::string hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

std::optional<std::array<unsigned, 6>> macBytes(const Device& d) {
    std::array<unsigned, 6> b{};
    char end = 0;
    if (!d.mac || std::sscanf(d.mac->c_str(), "%x:%x:%x:%x:%x:%x%c", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &end) != 6)
        return std::nullopt;
    for (unsigned byte : b)
        if (byte > 0xFF) return std::nullopt;
    return b;
}

// The link-local IPv6 address the system gives the device: fe80::1 on the loopback, the modified EUI-64
// of the hardware address where there is one, otherwise an identifier that stays the same from run to run.
Addresses::IPv6 linkLocalIPv6(const Device& d) {
    Addresses::IPv6 a{};
    a[0] = 0xfe;
    a[1] = 0x80;
    if (d.kind == DeviceKind::loopback) {
        a[15] = 1;
    } else if (const auto b = macBytes(d)) {
        const unsigned id[8] = {(*b)[0] ^ 0x02, (*b)[1], (*b)[2], 0xff, 0xfe, (*b)[3], (*b)[4], (*b)[5]};
        for (int i = 0; i < 8; ++i) a[8 + i] = static_cast<std::uint8_t>(id[i]);
    } else {
        std::uint64_t hash = 14695981039346656037ull;
        for (char c : d.name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        for (int i = 0; i < 8; ++i) a[8 + i] = static_cast<std::uint8_t>(hash >> (56 - 8 * i));
    }
    return a;
}

std::string scopeId(const State& state, const Device& d) { return "scopeid 0x" + hex(linkIndex(state, d)); }

const Device* presentDevice(const State& state, const std::string& name) {
    const Device* d = state.device(name);
    return d && Live::present(state, *d) ? d : nullptr;
}

ToolResult noSuchInterface(const std::string& name) {
    return {"", "ifconfig: interface " + name + " does not exist\n", 1};
}

// The media line's text while there is no link. A VLAN whose parent lost its link reads as the parent.
std::string idleMedia(const State& state, const Device& d) {
    if (d.kind == DeviceKind::vlan)
        if (const VLANEntry* v = state.vlanOnDevice(d.name))
            if (const Device* parent = state.device(v->parent); parent && !(parent->up && parent->link))
                return idleMedia(state, *parent);
    if (d.idleMedia) return *d.idleMedia;
    return d.kind == DeviceKind::wifi ? "autoselect" : "none";
}

std::string mediaText(const State& state, const Device& d, bool linked) {
    if (d.kind == DeviceKind::bridge) return "<unknown type>";
    if (!linked) return idleMedia(state, d);
    return d.media ? "autoselect (" + *d.media + ")" : "autoselect";
}

// Lines end as the Mac's ifconfig ends them: an address without a broadcast address, and every inet6
// line, keep the blank that followed their last word.
std::string describe(const State& state, const Device& d) {
    const bool linked = Live::linkUp(state, d);
    const bool tunnel = d.kind == DeviceKind::tunnel;
    std::string out = d.name + ": flags=" + flagsText(d) + " mtu " + std::to_string(d.mtu) + "\n";
    if (const char* options = optionsText(d.kind)) out += "\toptions=" + std::string(options) + "\n";
    if (d.mac && d.kind != DeviceKind::loopback && !tunnel) out += "\tether " + *d.mac + "\n";

    const std::string linkLocal = Addresses::formatIPv6(linkLocalIPv6(d)) + "%" + d.name;
    if (d.kind == DeviceKind::loopback) {
        // The loopback lists its IPv4 addresses before its IPv6 ones and has no broadcast address.
        for (const auto& a : Live::deviceAddresses(state, d))
            out += "\tinet " + Addresses::formatIPv4(a.ip) + " netmask " + Addresses::hexMask(a.mask) + " \n";
        if (linked) {
            out += "\tinet6 ::1 prefixlen 128 \n";
            out += "\tinet6 " + linkLocal + " prefixlen 64 " + scopeId(state, d) + " \n";
        }
    } else if (linked) {
        out += "\tinet6 " + linkLocal + " prefixlen 64 " + (tunnel ? "" : "secured ") + scopeId(state, d) + " \n";
        for (const auto& a : Live::deviceAddresses(state, d)) {
            const std::string ip = Addresses::formatIPv4(a.ip);
            if (tunnel)
                out += "\tinet " + ip + " --> " + ip + " netmask " + Addresses::hexMask(a.mask) + " \n";
            else
                out += "\tinet " + ip + " netmask " + Addresses::hexMask(a.mask) + " broadcast " +
                       Addresses::formatIPv4(a.ip | ~a.mask) + "\n";
        }
        for (const auto& global : d.ipv6)
            if (const auto a = Addresses::parseIPv6(global))
                out += "\tinet6 " + Addresses::formatIPv6(*a) + " prefixlen 64 autoconf secured \n";
    }
    if (d.kind == DeviceKind::vlan)
        if (const VLANEntry* v = state.vlanOnDevice(d.name))
            out += "\tvlan: " + std::to_string(v->tag) + " parent interface: " + v->parent + "\n";
    // A tunnel that is down has nothing more to say.
    if (!tunnel || d.up) out += "\tnd6 options=201<PERFORMNUD,DAD>\n";
    if (Live::reportsStatus(d.kind)) {
        out += "\tmedia: " + mediaText(state, d, linked) + "\n";
        out += std::string("\tstatus: ") + (linked ? "active" : "inactive") + "\n";
    }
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

namespace {

// The routing report, with route's own metrics table: eight columns of "%8u" and a lock mark (blank here).
std::string routeReport(const std::optional<std::string>& gateway, const Device& device) {
    std::string out;
    out += "   route to: default\n";
    out += "destination: default\n";
    out += "       mask: default\n";
    if (gateway) out += "    gateway: " + *gateway + "\n";
    out += "  interface: " + device.name + "\n";
    out += gateway ? "      flags: <UP,GATEWAY,DONE,STATIC,PRCLONING,GLOBAL>\n" : "      flags: <UP,DONE,CLONING,STATIC,GLOBAL>\n";
    out += " recvpipe  sendpipe  ssthresh  rtt,msec    rttvar  hopcount      mtu     expire\n";
    const int metrics[] = {0, 0, 0, 0, 0, 0, device.mtu, 0};
    for (size_t i = 0; i < std::size(metrics); ++i) {
        char column[32];
        std::snprintf(column, sizeof column, "%8d ", metrics[i]);
        out += column;
        if (i + 1 < std::size(metrics)) out += " ";
    }
    return out + "\n";
}

}  // namespace

ToolResult route(StateStore& store, const Arguments& args) {
    const State& state = store.state();
    if (args != Arguments{"-n", "get", "default"})
        return {"", "usage: route [-dnqtv] command [[modifiers] args]\n", 64};
    // A VPN's tunnel takes the default route while it is up; it names no gateway unless the state gives one.
    if (state.defaultRoute)
        if (const Device* tunnel = state.device(state.defaultRoute->device); tunnel && Live::linkUp(state, *tunnel))
            return {routeReport(state.defaultRoute->gateway, *tunnel), "", 0};
    // Otherwise it belongs to the first service in the order that is up with an address and a router.
    for (const auto& s : state.services) {
        if (!s.device) continue;
        const auto router = Live::router(state, s);
        if (!router) continue;
        return {routeReport(router, *state.device(*s.device)), "", 0};
    }
    return {"", "route: writing to routing socket: not in table\n", 1};
}

namespace {

std::string leftIn(std::string text, size_t width) {
    if (text.size() > width) text.resize(width);
    return text + std::string(width - text.size(), ' ');
}

std::string padded(const std::string& text, size_t width) {
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

std::string rightIn(const std::string& text, size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// One row of the interface table as netstat prints it: the name cut to ten characters, then the address
// columns (47 characters in all up to the counters), then the counters right-aligned. A counter wider than
// its column pushes the rest of the row to the right. Address rows show "-" for errors and collisions.
std::string netstatRow(const std::string& name, int mtu, const std::string& addressColumns, const Counters& c,
                       bool linkRow) {
    const std::string dash = "-";
    std::string out = leftIn(name, 10) + " " + padded(std::to_string(mtu), 5) + " " + addressColumns;
    out += rightIn(std::to_string(c.packetsIn), 8) + " ";
    out += rightIn(linkRow ? std::to_string(c.errorsIn) : dash, 5) + " ";
    out += rightIn(std::to_string(c.bytesIn), 10) + " ";
    out += rightIn(std::to_string(c.packetsOut), 8) + " ";
    out += rightIn(linkRow ? std::to_string(c.errorsOut) : dash, 5) + " ";
    out += rightIn(std::to_string(c.bytesOut), 10) + " ";
    out += rightIn(linkRow ? "0" : dash, 5);
    return out + "\n";
}

// "<Link#N>" and the hardware address, byte by byte, in a block of 30 characters.
std::string linkColumns(const State& state, const Device& d) {
    std::string out = leftIn("<Link#" + std::to_string(linkIndex(state, d)) + ">", 11) + " ";
    if (d.kind != DeviceKind::loopback && d.kind != DeviceKind::tunnel) {
        if (const auto b = macBytes(d)) {
            for (size_t i = 0; i < b->size(); ++i) {
                char byte[4];
                std::snprintf(byte, sizeof byte, "%02x%c", (*b)[i], i + 1 < b->size() ? ':' : ' ');
                out += byte;
            }
        } else if (d.mac) {
            out += *d.mac + " ";
        }
    }
    return padded(out, 30);
}

std::string ipv4Columns(const Live::Address& a) {
    return leftIn(Addresses::networkLabel(a.ip, a.mask), 13) + " " + leftIn(Addresses::formatIPv4(a.ip), 15) + " ";
}

// The network column holds the address with its scope and prefix length; the address column shows a
// link-local address with the interface index inside it, as the kernel keeps it.
std::string ipv6Columns(const State& state, const Device& d, const Addresses::IPv6& address, int prefix) {
    const bool linkLocal = address[0] == 0xfe && (address[1] & 0xc0) == 0x80;
    std::string network = Addresses::formatIPv6(address);
    if (linkLocal) network += "%" + d.name;
    network += "/" + std::to_string(prefix);
    Addresses::IPv6 kernelForm = address;
    if (linkLocal) {
        const int index = linkIndex(state, d);
        kernelForm[2] = static_cast<std::uint8_t>(index >> 8);
        kernelForm[3] = static_cast<std::uint8_t>(index);
    }
    return leftIn(network, 11) + " " + leftIn(Addresses::formatIPv6(kernelForm), 17) + " ";
}

}  // namespace

ToolResult netstat(StateStore& store, const Arguments& args) {
    const State& state = store.state();
    bool i = false, b = false, n = false, other = args.empty();
    for (const auto& a : args) {
        if (a.size() < 2 || a[0] != '-') other = true;
        for (size_t k = 1; k < a.size(); ++k) (a[k] == 'i' ? i : a[k] == 'b' ? b : a[k] == 'n' ? n : other) = true;
    }
    if (other || !i || !b || !n) return {"", "usage: netstat -ibn\n", 64};

    std::string out =
        "Name       Mtu   Network       Address            Ipkts Ierrs     Ibytes    Opkts Oerrs     Obytes  Coll\n";
    for (const auto& d : state.devices) {
        if (!Live::present(state, d)) continue;
        const std::string name = d.name + (d.up ? "" : "*");
        const bool linked = Live::linkUp(state, d);
        out += netstatRow(name, d.mtu, linkColumns(state, d), d.counters, true);
        // The address rows: the link-local address first, the loopback's IPv6 addresses after its IPv4 one.
        if (linked && d.kind != DeviceKind::loopback)
            out += netstatRow(name, d.mtu, ipv6Columns(state, d, linkLocalIPv6(d), 64), d.counters, false);
        for (const auto& a : Live::deviceAddresses(state, d))
            out += netstatRow(name, d.mtu, ipv4Columns(a), d.counters, false);
        if (!linked) continue;
        if (d.kind == DeviceKind::loopback) {
            out += netstatRow(name, d.mtu, ipv6Columns(state, d, *Addresses::parseIPv6("::1"), 128), d.counters, false);
            out += netstatRow(name, d.mtu, ipv6Columns(state, d, linkLocalIPv6(d), 64), d.counters, false);
        }
        for (const auto& global : d.ipv6)
            if (const auto a = Addresses::parseIPv6(global))
                out += netstatRow(name, d.mtu, ipv6Columns(state, d, *a, 64), d.counters, false);
    }
    return {out, "", 0};
}

}  // namespace InterfaceTools
