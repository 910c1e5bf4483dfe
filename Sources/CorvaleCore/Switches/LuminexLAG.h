#pragma once
// GigaCore link aggregations (/ports/lags): the configured ones and the running state of each.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Switches/Luminex.h"
#include "Switches/LuminexPorts.h"

namespace Luminex {

struct LAGConfig {
    std::int64_t id = 0;
    bool enabled = true;
    std::string type = "auto";
    std::vector<std::int64_t> members;  // ascending
    std::optional<Member> member;
    bool operator==(const LAGConfig&) const = default;
};

struct LAGStatus {
    std::int64_t logicalPort = 0;
    bool up = false;
    std::vector<std::int64_t> members;  // ascending
    std::vector<std::int64_t> active;   // ascending
    bool operator==(const LAGStatus&) const = default;
};

struct LAGs {
    std::vector<LAGConfig> config;  // ascending by id
    std::vector<LAGStatus> status;  // reply order
    bool operator==(const LAGs&) const = default;
};

LAGs lags(const Json& reply);
Json newLAGBody(std::int64_t id, const std::string& type, std::vector<std::int64_t> members);

}  // namespace Luminex
