#pragma once
// GigaCore port groups with their IGMP settings (/groups), ISL trunks (/trunks), the two group bodies,
// and the text naming what a port belongs to.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Switches/Luminex.h"
#include "Switches/LuminexPorts.h"

namespace Luminex {

struct IGMP {
    bool snooping = true;
    bool querier = true;
    bool fastLeave = false;
    bool unknownFlooding = false;
    std::string querierIPMode = "default";
    std::optional<std::string> querierIP;

    Json json() const;  // "querier_ip" only in mode "custom"
    bool operator==(const IGMP&) const = default;
};

struct Group {
    std::int64_t id = 0;
    std::string name;
    std::optional<std::int64_t> vid;
    std::optional<std::string> color;
    bool predefined = false;
    bool allowConfig = false;
    std::optional<IGMP> igmp;
    bool operator==(const Group&) const = default;
};

struct Trunk {
    std::int64_t id = 0;
    std::string name;
    std::optional<std::string> color;
    std::vector<std::int64_t> groups;
    std::optional<bool> multiLinkX;
    bool operator==(const Trunk&) const = default;
};

std::vector<Group> groups(const Json& reply);  // ascending by id
std::vector<Trunk> trunks(const Json& reply);  // ascending by id
// The name goes as its first 31 characters as a reader sees them.
Json newGroupBody(std::int64_t id, const std::string& name, std::int64_t vid, const std::string& color,
                  bool allowConfig);
// "group 3 “Dante”", "the ISL trunk", "trunk 2", "no group"…
std::string memberText(const Member& member, const std::vector<Group>& groups);

}  // namespace Luminex
