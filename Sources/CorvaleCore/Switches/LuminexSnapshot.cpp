#include "Switches/LuminexSnapshot.h"

#include <algorithm>

#include "Switches/SwitchJSON.h"

namespace Luminex {

using SwitchJSON::member;

std::vector<MACEntry> macTable(const Json& reply) {
    std::vector<MACEntry> out;
    const auto entries = dicts(reply);
    out.reserve(entries.size());
    for (const Json* e : entries) {
        const auto text = str(member(*e, "mac"));
        if (!text) continue;
        auto mac = normalizeMAC(*text);
        if (!mac) continue;
        const auto port = integer(member(*e, "port_number"));
        if (!port) continue;
        out.push_back(MACEntry{std::move(*mac), integer(member(*e, "vid")), *port});
    }
    return out;
}

std::set<std::int64_t> ports(const std::unordered_set<std::string>& leadingTo, const std::vector<MACEntry>& table) {
    std::set<std::int64_t> out;
    for (const auto& e : table)
        if (leadingTo.contains(e.mac)) out.insert(e.port);
    return out;
}

std::vector<Profile> profiles(const Json& reply) {
    std::vector<Profile> out;
    for (const Json* p : dicts(reply)) {
        const auto slot = integer(member(*p, "slot"));
        if (!slot) continue;
        out.push_back(Profile{*slot, str(member(*p, "name")), boolean(member(*p, "protected")).value_or(false)});
    }
    std::stable_sort(out.begin(), out.end(), [](const Profile& a, const Profile& b) { return a.id < b.id; });
    return out;
}

}  // namespace Luminex
