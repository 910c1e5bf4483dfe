#pragma once
// 802.1Q VLAN interfaces: what the network setup tool lists, plans saved for later, validation of a
// new, planned or edited VLAN, and the command lines that create, recreate and delete one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Library/NetworkPreset.h"
#include "Interfaces/NetworkSetup.h"
#include "Foundation/Uuid.h"

// An existing VLAN interface; in lists its identity is `device`.
struct VLANInfo {
    std::string name;          // the VLAN's user-defined name; its service carries it
    std::string parentDevice;  // the physical adapter
    std::string device;        // the VLAN interface itself
    std::int64_t tag = 0;

    bool operator==(const VLANInfo&) const = default;
};

// A VLAN saved now and created on the Mac later.
struct PlannedVLAN {
    Uuid id;
    std::string name;
    std::int64_t tag = 0;
    std::optional<std::string> parentDevice;  // absent while no adapter is chosen

    bool operator==(const PlannedVLAN&) const = default;
};

void to_json(nlohmann::json& json, const PlannedVLAN& plan);
void from_json(const nlohmann::json& json, PlannedVLAN& plan);

namespace VLAN {

struct TagRange {
    std::int64_t lowerBound;
    std::int64_t upperBound;
    constexpr bool contains(std::int64_t tag) const { return tag >= lowerBound && tag <= upperBound; }
};
inline constexpr TagRange tagRange{1, 4094};

// A tag as typed: trimmed, then a decimal integer with one optional leading sign; not range-checked.
std::optional<std::int64_t> tagValue(std::string_view typed);
// The same, only when it lies from 1 to 4094.
std::optional<std::int64_t> validTag(std::string_view typed);

// Parsers of "-listVLANs" and "-listdevicesthatsupportVLAN"; any text gives a result.
std::vector<VLANInfo> parseList(std::string_view output);
std::vector<std::string> parseCapableDevices(std::string_view output);

// The tag comes as typed. At most two messages: the name's, then the tag's or the port's.
std::vector<std::string> validate(std::string_view name, std::string_view tag, std::string_view parentDevice,
                                  const std::vector<VLANInfo>& existingVLANs,
                                  const std::vector<std::string>& existingServiceNames);
// Also against the other plans; `excluding` names the plan being edited.
std::vector<std::string> validatePlan(std::string_view name, std::string_view tag,
                                      const std::optional<std::string>& parentDevice,
                                      const std::optional<Uuid>& excluding, const std::vector<PlannedVLAN>& plans,
                                      const std::vector<VLANInfo>& existingVLANs,
                                      const std::vector<std::string>& existingServiceNames);
// Keeping the VLAN's own name or tag never refuses the edit.
std::vector<std::string> validateEdit(const VLANInfo& vlan, std::string_view name, std::string_view tag,
                                      std::string_view parentDevice, const std::vector<VLANInfo>& existingVLANs,
                                      const std::vector<std::string>& existingServiceNames);

std::vector<CommandLine> createCommands(std::string_view name, std::string_view parentDevice, std::int64_t tag);
// There is no change in place: delete, create, then put the service's IPv4 settings back under the new name.
std::vector<CommandLine> recreateCommands(const VLANInfo& vlan, std::string_view name,
                                          std::string_view parentDevice, std::int64_t tag,
                                          const std::optional<NetworkPreset>& restoring);
std::vector<CommandLine> deleteCommands(const VLANInfo& vlan);
// The same change as one shell script that never leaves the VLAN gone by its own doing: when the new VLAN
// can't be created, the original is created again with `original` (its settings under its own name)
// before the script fails with the create step's message. Output goes to standard output.
std::string recreateScript(const VLANInfo& vlan, std::string_view name, std::string_view parentDevice,
                           std::int64_t tag, const std::optional<NetworkPreset>& restoring,
                           const std::optional<NetworkPreset>& original);

}  // namespace VLAN
