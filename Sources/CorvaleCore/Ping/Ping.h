#pragma once
// Saved ping lists: named, ordered lists of devices to watch while changing network settings.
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
