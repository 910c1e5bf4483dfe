#include "Switches/LuminexTopology.h"

#include "Foundation/Text.h"
#include "Switches/SwitchJSON.h"

namespace Luminex {

using SwitchJSON::member;

std::optional<RLinkX> rlinkx(const Json& reply) {
    if (!reply.is_object()) return std::nullopt;
    RLinkX r;
    for (const Json* p : dicts(member(reply, "ports"))) {
        const auto port = integer(member(*p, "port_number"));
        if (!port) continue;
        auto state = str(member(*p, "state"));
        if (!state) continue;
        r.states[*port] = std::move(*state);
    }
    r.enabled = boolean(member(reply, "enabled")).value_or(true);
    return r;
}

std::string rlinkxText(std::string_view state) {
    if (state == "redundant") return "Redundant path";
    if (state == "non-redundant") return "No redundant path";
    if (state == "partial-redundant") return "Partly redundant \u2014 neighbour has different VLANs";
    if (state == "invalid-version") return "Neighbour isn't RLinkX-VLAN aware";
    if (state == "disabled") return "RLinkX off";
    return std::string(state);
}

bool SpanningTree::isRoot() const {
    return bridge && root && Text::lowercasedUnicode(*bridge) == Text::lowercasedUnicode(*root);
}

std::optional<SpanningTree> spanningTree(const Json& reply) {
    const auto instances = dicts(reply, "mst");
    if (instances.empty()) return std::nullopt;
    const Json& mst = *instances.front();
    SpanningTree t;
    for (const Json* p : dicts(member(mst, "ports"))) {
        const auto port = integer(member(*p, "port_number"));
        if (!port) continue;
        t.ports[*port] = STPPort{str(member(*p, "state")).value_or("?"), str(member(*p, "role")).value_or("?"),
                                 integer(member(*p, "path_cost"))};
    }
    t.bridge = str(member(mst, "bridge_address"));
    t.root = str(member(mst, "root_bridge_address"));
    t.rootCost = integer(member(mst, "root_path_cost"));
    t.topologyChanges = integer(member(mst, "topology_changes"));
    t.lastChangeSeconds = integer(member(mst, "last_topology_change"));
    return t;
}

Snooping snooping(const Json& reply) {
    Snooping out;
    if (!reply.is_object()) return out;
    for (const Json* v : dicts(member(reply, "vlan"))) {
        const auto vid = integer(member(*v, "vid"));
        if (!vid) continue;
        SnoopStatus s;
        s.vid = *vid;
        s.querierState = str(member(*v, "igmp_querier_state"));
        s.activeQuerier = str(member(*v, "active_querier_ip"));
        s.routerPorts = ints(member(*v, "router_ports"));
        s.groups = static_cast<std::int64_t>(dicts(member(*v, "mc_groups")).size());
        out.vlans[*vid] = std::move(s);
    }
    for (const Json* d : dicts(member(reply, "duplicate_querier_ip"))) {
        auto address = str(member(*d, "querier_ip"));
        if (!address) continue;
        if (const auto vid = integer(member(*d, "vid"))) *address += " on VLAN " + Text::formatInt(*vid);
        out.duplicateQueriers.push_back(std::move(*address));
    }
    return out;
}

std::map<std::int64_t, Neighbor> neighbors(const Json& reply) {
    std::map<std::int64_t, Neighbor> out;
    for (const Json* n : dicts(reply)) {
        const auto port = integer(member(*n, "port_number"));
        if (!port) continue;
        Neighbor nb;
        nb.name = str(member(*n, "sys_name"));
        nb.chassisID = str(member(*n, "chassis_id"));
        nb.port = str(member(*n, "remote_port_description"));
        if (!nb.port) nb.port = str(member(*n, "remote_port"));
        nb.description = str(member(*n, "sys_description"));
        nb.mgmtIP = str(member(*n, "mgmt_address"));
        out[*port] = std::move(nb);
    }
    return out;
}

}  // namespace Luminex
