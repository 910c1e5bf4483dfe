#include "Switches/LuminexLAG.h"

#include <algorithm>

#include "Foundation/Text.h"
#include "Switches/SwitchJSON.h"

namespace Luminex {

namespace {

std::vector<std::int64_t> sortedInts(const Json& value) {
    auto out = ints(value);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

LAGs lags(const Json& reply) {
    using SwitchJSON::member;
    LAGs out;
    if (!reply.is_object()) return out;
    for (const Json* r : dicts(member(reply, "config"))) {
        const auto id = integer(member(*r, "id"));
        if (!id) continue;
        LAGConfig c;
        c.id = *id;
        c.enabled = boolean(member(*r, "enabled")).value_or(true);
        c.type = str(member(*r, "lag_type")).value_or("auto");
        c.members = sortedInts(member(*r, "members"));
        const Json& memberOf = member(*r, "member_of");
        if (memberOf.is_object()) c.member = Luminex::member(memberOf);
        out.config.push_back(std::move(c));
    }
    std::stable_sort(out.config.begin(), out.config.end(),
                     [](const LAGConfig& a, const LAGConfig& b) { return a.id < b.id; });
    for (const Json* r : dicts(member(reply, "lag"))) {
        const auto port = integer(member(*r, "port_number"));
        if (!port) continue;
        LAGStatus s;
        s.logicalPort = *port;
        const Json& state = member(*r, "link_state");
        s.up = state.is_string() && Text::trimmedChars(state.get_ref<const std::string&>(), " \t") == "up";
        s.members = sortedInts(member(*r, "members"));
        s.active = sortedInts(member(*r, "active_members"));
        out.status.push_back(std::move(s));
    }
    return out;
}

Json newLAGBody(std::int64_t id, const std::string& type, std::vector<std::int64_t> members) {
    std::sort(members.begin(), members.end());
    return Json{{"id", id}, {"enabled", true}, {"lag_type", type}, {"members", members}};
}

}  // namespace Luminex
