#pragma once
// A named set of presets, at most one per service, applied in one go. Members are preset identifiers,
// so a global preset always uses the current version of each preset in the library.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Library/NetworkPreset.h"
#include "Foundation/Uuid.h"

struct GlobalPreset {
    Uuid id;
    std::string name;
    // In the order they were added. May name deleted presets, one preset twice, or two presets of one
    // service; the rules below tolerate all three.
    std::vector<Uuid> members;
    std::optional<Uuid> pingGroup;               // made the active ping list on apply
    std::optional<std::string> internetService;  // moved to the top of the service order on apply

    // The member presets found in `presets`, first of each service, in member order.
    std::vector<NetworkPreset> resolve(const std::vector<NetworkPreset>& presets) const;
    std::optional<NetworkPreset> member(std::string_view service, const std::vector<NetworkPreset>& presets) const;
    // Replaces the service's member with `preset` (appended last), or clears it when none is given.
    void setMember(const std::optional<NetworkPreset>& preset, std::string_view service,
                   const std::vector<NetworkPreset>& presets);

    bool operator==(const GlobalPreset&) const = default;
};

void to_json(nlohmann::json& json, const GlobalPreset& global);
void from_json(const nlohmann::json& json, GlobalPreset& global);
