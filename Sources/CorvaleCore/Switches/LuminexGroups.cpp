#include "Switches/LuminexGroups.h"

#include <algorithm>

#include "Foundation/Text.h"
#include "Switches/SwitchJSON.h"

namespace Luminex {

using SwitchJSON::member;

namespace {

constexpr std::int64_t firstUserGroup = 21;
constexpr size_t groupNameLength = 31;

IGMP readIGMP(const Json& o) {
    IGMP i;
    i.snooping = boolean(member(o, "snooping")).value_or(true);
    i.querier = boolean(member(o, "querier")).value_or(true);
    i.fastLeave = boolean(member(o, "fast_leave")).value_or(false);
    i.unknownFlooding = boolean(member(o, "unknown_flooding")).value_or(false);
    i.querierIPMode = str(member(o, "querier_ip_mode")).value_or("default");
    i.querierIP = str(member(o, "querier_ip"));
    return i;
}

}  // namespace

Json IGMP::json() const {
    Json out = {{"snooping", snooping},
                {"querier", querier},
                {"fast_leave", fastLeave},
                {"unknown_flooding", unknownFlooding},
                {"querier_ip_mode", querierIPMode}};
    if (querierIPMode == "custom" && querierIP) out["querier_ip"] = *querierIP;
    return out;
}

std::vector<Group> groups(const Json& reply) {
    std::vector<Group> out;
    for (const Json* r : dicts(reply, "group")) {
        const auto id = integer(member(*r, "group_id"));
        if (!id) continue;
        Group g;
        g.id = *id;
        g.name = str(member(*r, "name")).value_or("Group " + Text::formatInt(*id));
        g.vid = integer(member(*r, "vid"));
        g.color = str(member(*r, "color"));
        g.predefined = boolean(member(*r, "predefined")).value_or(*id < firstUserGroup);
        g.allowConfig = boolean(member(*r, "allow_config")).value_or(false);
        const Json& igmp = member(*r, "igmp");
        if (igmp.is_object()) g.igmp = readIGMP(igmp);
        out.push_back(std::move(g));
    }
    std::stable_sort(out.begin(), out.end(), [](const Group& a, const Group& b) { return a.id < b.id; });
    return out;
}

std::vector<Trunk> trunks(const Json& reply) {
    std::vector<Trunk> out;
    for (const Json* r : dicts(reply, "trunk")) {
        const auto id = integer(member(*r, "trunk_id"));
        if (!id) continue;
        Trunk t;
        t.id = *id;
        t.name = str(member(*r, "name")).value_or(*id == 1 ? std::string("ISL") : "Trunk " + Text::formatInt(*id));
        t.color = str(member(*r, "color"));
        t.groups = ints(member(*r, "groups"));
        const Json& mlx = member(*r, "multilinkx");
        if (mlx.is_object()) t.multiLinkX = boolean(member(mlx, "enabled"));
        out.push_back(std::move(t));
    }
    std::stable_sort(out.begin(), out.end(), [](const Trunk& a, const Trunk& b) { return a.id < b.id; });
    return out;
}

Json newGroupBody(std::int64_t id, const std::string& name, std::int64_t vid, const std::string& color,
                  bool allowConfig) {
    return Json{{"group_id", id},
                {"name", std::string(Text::prefixGraphemes(name, groupNameLength))},
                {"vid", vid},
                {"color", color},
                {"allow_config", allowConfig}};
}

std::string memberText(const Member& m, const std::vector<Group>& groups) {
    const std::int64_t id = m.id.value_or(0);
    if (m.type == "group") {
        if (m.id) {
            const auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.id == id; });
            if (it != groups.end()) return "group " + Text::formatInt(id) + " \u201C" + it->name + "\u201D";
        }
        return "group " + Text::formatInt(id);
    }
    if (m.type == "trunk") return id == 1 && m.id ? std::string("the ISL trunk") : "trunk " + Text::formatInt(id);
    return "no group";
}

}  // namespace Luminex
