#pragma once
// A NETGEAR port's 802.1Q settings: reading, the write body, VLAN creation and names, and the VLAN
// lists the user types.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Switches/Netgear.h"

namespace Netgear {

struct PortVLANConfig {
    std::string mode = "none";
    std::optional<std::int64_t> accessVlan;
    std::optional<std::int64_t> nativeVlan;
    std::vector<std::string> allowed;  // VLAN numbers, ranges as the switch wrote them, or "all"
    std::vector<std::string> tagged;
    std::vector<std::string> untagged;
    bool operator==(const PortVLANConfig&) const = default;
};

std::optional<PortVLANConfig> portVLANConfig(const Json& value);
// Sorted keys; "accessVlan" goes as a number and "nativeVlan" as text.
std::optional<std::string> portVLANBody(const PortVLANConfig& config);
std::optional<std::string> vlanBody(std::int64_t id, std::string_view name);
std::optional<std::string> vlanName(const Json& value);
// "10, 20, 30-35" → 10, 20, 30 … 35; "all" → "all"; nothing when any piece is not a VLAN from 1 to 4093.
std::optional<std::vector<std::string>> parseVLANList(std::string_view text);

}  // namespace Netgear
