#include "ArpTool.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "Addresses.h"

namespace ArpTool {
namespace {

struct Entry {
    std::string ip;
    std::optional<std::string> mac;  // none: unresolved
    std::string device;
    bool permanent = false;
};

// The Mac prints each group without its leading zero: 0:1c:42:a:b:c.
std::string macStyle(const std::string& mac) {
    std::string out;
    std::string group;
    const auto flush = [&] {
        while (group.size() > 1 && group[0] == '0') group.erase(0, 1);
        if (!out.empty()) out += ':';
        out += group;
        group.clear();
    };
    for (char c : mac) {
        if (c == ':') flush();
        else group += char(std::tolower(static_cast<unsigned char>(c)));
    }
    flush();
    return out;
}

// A simulated router's MAC: locally administered, made from its address, so it is the same on every run.
std::string routerMAC(std::uint32_t ip) {
    char text[32];
    std::snprintf(text, sizeof text, "02:00:%02x:%02x:%02x:%02x", ip >> 24, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF);
    return text;
}

std::vector<Entry> simulated(const State& state) {
    std::vector<Entry> out;
    for (const auto& s : state.services) {
        if (!s.device) continue;
        const auto router = Live::router(state, s);
        const auto routerIP = router ? Addresses::parseIPv4(*router) : std::nullopt;
        if (!routerIP) continue;
        out.push_back({Addresses::formatIPv4(*routerIP), routerMAC(*routerIP), *s.device, false});
    }
    for (const auto& n : state.neighbours) out.push_back({n.ip, n.mac, n.device, false});
    return out;
}

// The kernel's neighbours on interfaces the simulated Mac does not have.
std::vector<Entry> kernel(const State& state) {
    constexpr unsigned complete = 0x2, permanent = 0x4;
    std::vector<Entry> out;
    std::ifstream table("/proc/net/arp");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string ip, type, flags, mac, mask, device;
        if (!(fields >> ip >> type >> flags >> mac >> mask >> device)) continue;
        if (state.device(device)) continue;
        const unsigned value = unsigned(std::strtoul(flags.c_str(), nullptr, 16));
        Entry e{ip, std::nullopt, device, (value & permanent) != 0};
        if (value & complete) e.mac = mac;
        out.push_back(e);
    }
    return out;
}

std::string line(const Entry& e) {
    return "? (" + e.ip + ") at " + (e.mac ? macStyle(*e.mac) : std::string("(incomplete)")) + " on " + e.device +
           " ifscope" + (e.permanent ? " permanent" : "") + " [ethernet]\n";
}

}  // namespace

ToolResult run(StateStore& store, const Arguments& args) {
    const char* usage = "usage: arp -an [-i interface] [hostname]\n";
    bool all = false, numeric = false;
    std::optional<std::string> device, host;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "-i") {
            if (++k == args.size()) return {"", usage, 1};
            device = args[k];
        } else if (a.size() > 1 && a[0] == '-') {
            for (std::size_t c = 1; c < a.size(); ++c) {
                if (a[c] == 'a') all = true;
                else if (a[c] == 'n') numeric = true;
                else return {"", usage, 1};
            }
        } else if (!host) {
            host = a;
        } else {
            return {"", usage, 1};
        }
    }
    if (!numeric || (!all && !host)) return {"", usage, 1};
    if (host && !Addresses::parseIPv4(*host)) return {"", "arp: " + *host + ": Unknown host\n", 1};

    std::vector<Entry> entries = simulated(store.state());
    for (auto& e : kernel(store.state())) entries.push_back(std::move(e));
    std::string out;
    for (const auto& e : entries) {
        if (device && e.device != *device) continue;
        if (host && e.ip != Addresses::formatIPv4(*Addresses::parseIPv4(*host))) continue;
        out += line(e);
    }
    // As on the Mac: a host without an entry is said so on standard output, and the tool fails.
    if (host && out.empty()) return {*host + " (" + *host + ") -- no entry\n", "", 1};
    return {out, "", 0};
}

}  // namespace ArpTool
