#pragma once
// A planned VLAN in the sidebar and in its pane: whether it can be created now and what the row, the
// status line, the port picker and the create button say; which typed tags are stored; and whether the
// plan's name also names another interface, whose presets must then never follow the plan.
#include <optional>
#include <string>
#include <vector>

#include "Interfaces/VLAN.h"
#include "Interfaces/VLANEditorRules.h"

namespace PlannedVLANRules {

// "Not created · no interface yet", "Not created · ready on X", "Not created · X unplugged".
std::string rowSubtitle(const PlannedVLAN& plan, const std::optional<std::string>& parentName, bool parentCapable);
std::string badge(std::int64_t tag);

std::string title(const PlannedVLAN& plan);        // "Untitled VLAN" for an empty name
std::string windowTitle(const PlannedVLAN& plan);  // "Planned VLAN" for an empty name
std::string subtitle(std::int64_t tag);
std::string statusText(const std::optional<std::string>& parentName, bool ready);
std::string createTitle(const std::optional<std::string>& parentName);
std::string createToolTip(bool ready);
inline bool createEnabled(bool ready, bool hasErrors, bool busy) { return ready && !hasErrors && !busy; }

struct PickerOption {
    std::string label;
    std::optional<std::string> device;  // none: "Choose later"
    bool separator = false;
    bool operator==(const PickerOption&) const = default;
};
std::vector<PickerOption> pickerOptions(const std::optional<std::string>& parentDevice,
                                        const std::vector<VLANEditorRules::Parent>& parents);

std::string deleteTitle(const PlannedVLAN& plan);
inline constexpr const char* deleteMessage = "Nothing on the Mac changes \u2014 this VLAN was never created.";

// True when `name` is also the name of a service, a remote adapter's key or another plan: presets saved
// under it are that interface's as much as the plan's.
bool nameSharedWithOthers(const std::string& name, const Uuid& plan, const std::vector<std::string>& serviceNames,
                          const std::vector<std::string>& remoteKeys, const std::vector<PlannedVLAN>& plans);

}  // namespace PlannedVLANRules
