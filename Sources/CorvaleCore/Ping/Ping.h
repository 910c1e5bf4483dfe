#pragma once
// Saved ping lists: named, ordered lists of devices to watch while changing network settings.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/Uuid.h"

struct PingTarget {
    Uuid id;
    std::string name;  // may be empty
    std::string host;  // as typed; handed to the ping tool unchanged

    bool operator==(const PingTarget&) const = default;
};

struct PingGroup {
    Uuid id;
    std::string name;
    std::vector<PingTarget> targets;

    bool operator==(const PingGroup&) const = default;
};

void to_json(nlohmann::json& json, const PingTarget& target);
void from_json(const nlohmann::json& json, PingTarget& target);
void to_json(nlohmann::json& json, const PingGroup& group);
void from_json(const nlohmann::json& json, PingGroup& group);

namespace Ping {

// One local network: a service's (or temporary address's) name, address and mask as text.
struct NamedSubnet {
    std::string name;
    std::string ip;
    std::string mask;
    bool operator==(const NamedSubnet&) const = default;
};

// The name of the first subnet, in list order, whose address and mask read as IPv4 and which holds
// `host`; nothing when the host is no IPv4 address or no subnet holds it.
std::optional<std::string> localInterface(const std::string& host, const std::vector<NamedSubnet>& among);

}  // namespace Ping
