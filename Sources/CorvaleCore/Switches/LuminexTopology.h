#pragma once
// How a GigaCore is wired into the network around it: RLinkX (/rlinkx), spanning tree (/spanning_tree),
// IGMP snooping (/snooping) and LLDP neighbours (/lldp/neighbor).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Switches/Luminex.h"

namespace Luminex {

struct RLinkX {
    bool enabled = true;
    std::map<std::int64_t, std::string> states;  // port → state word
    bool operator==(const RLinkX&) const = default;
};

struct STPPort {
    std::string state = "?";
    std::string role = "?";
    std::optional<std::int64_t> cost;
    bool operator==(const STPPort&) const = default;
};

struct SpanningTree {
    std::optional<std::string> bridge;
    std::optional<std::string> root;
    std::optional<std::int64_t> rootCost;
    std::optional<std::int64_t> topologyChanges;
    std::optional<std::int64_t> lastChangeSeconds;
    std::map<std::int64_t, STPPort> ports;

    bool isRoot() const;
    bool operator==(const SpanningTree&) const = default;
};

struct SnoopStatus {
    std::int64_t vid = 0;
    std::optional<std::string> querierState;
    std::optional<std::string> activeQuerier;
    std::vector<std::int64_t> routerPorts;
    std::int64_t groups = 0;
    bool operator==(const SnoopStatus&) const = default;
};

struct Snooping {
    std::map<std::int64_t, SnoopStatus> vlans;
    std::vector<std::string> duplicateQueriers;
    bool operator==(const Snooping&) const = default;
};

struct Neighbor {
    std::optional<std::string> name;
    std::optional<std::string> chassisID;
    std::optional<std::string> port;
    std::optional<std::string> description;
    std::optional<std::string> mgmtIP;
    bool operator==(const Neighbor&) const = default;
};

std::optional<RLinkX> rlinkx(const Json& reply);
std::string rlinkxText(std::string_view state);
std::optional<SpanningTree> spanningTree(const Json& reply);
Snooping snooping(const Json& reply);
std::map<std::int64_t, Neighbor> neighbors(const Json& reply);

}  // namespace Luminex
