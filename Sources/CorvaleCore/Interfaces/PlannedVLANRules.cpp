#include "Interfaces/PlannedVLANRules.h"

#include <algorithm>

#include "Foundation/Text.h"
#include "Relay/RemoteInterface.h"

namespace PlannedVLANRules {

std::string rowSubtitle(const PlannedVLAN& plan, const std::optional<std::string>& parentName, bool parentCapable) {
    if (!plan.parentDevice) return "Not created \u00B7 no interface yet";
    const std::string name = parentName.value_or(*plan.parentDevice);
    if (parentCapable) return "Not created \u00B7 ready on " + name;
    return "Not created \u00B7 " + name + " unplugged";
}

std::string badge(std::int64_t tag) { return "VLAN " + Text::formatInt(static_cast<long long>(tag)); }

std::string title(const PlannedVLAN& plan) { return plan.name.empty() ? "Untitled VLAN" : plan.name; }
std::string windowTitle(const PlannedVLAN& plan) { return plan.name.empty() ? "Planned VLAN" : plan.name; }

std::string subtitle(std::int64_t tag) {
    return "Planned VLAN " + Text::formatInt(static_cast<long long>(tag)) + " \u2014 not created on this Mac yet";
}

std::string statusText(const std::optional<std::string>& parentName, bool ready) {
    if (!parentName) return "Choose an interface, then create it when that adapter is plugged in.";
    if (ready) return *parentName + " is plugged in \u2014 ready to create.";
    return "Waiting for " + *parentName + " to be plugged in.";
}

std::string createTitle(const std::optional<std::string>& parentName) {
    return parentName ? "Create on " + *parentName : "Create VLAN";
}

std::string createToolTip(bool ready) {
    return ready ? "Set this VLAN up on the Mac now" : "Choose a plugged-in interface first";
}

std::vector<PickerOption> pickerOptions(const std::optional<std::string>& parentDevice,
                                        const std::vector<VLANEditorRules::Parent>& parents) {
    using Support = VLANEditorRules::Support;
    std::vector<PickerOption> out{{"Choose later", std::nullopt, false}, {{}, std::nullopt, true}};
    bool known = false;
    for (const auto& parent : parents) {
        if (parent.device && parentDevice && *parent.device == *parentDevice) known = true;
        if (!parent.device) continue;
        if (parent.support != Support::supported && parent.support != Support::adapterMissing) continue;
        std::string label = parent.serviceName + " (" + *parent.device + ")";
        if (parent.support == Support::adapterMissing) label += " \u2014 unplugged";
        out.push_back({label, parent.device, false});
    }
    if (parentDevice && !known) out.push_back({*parentDevice + " (not found)", parentDevice, false});
    return out;
}

std::string deleteTitle(const PlannedVLAN& plan) { return "Delete the plan for \u201C" + plan.name + "\u201D?"; }

bool nameSharedWithOthers(const std::string& name, const Uuid& plan, const std::vector<std::string>& serviceNames,
                          const std::vector<std::string>& remoteKeys, const std::vector<PlannedVLAN>& plans) {
    const auto has = [&](const std::vector<std::string>& names) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // A remote key belongs to its adapter even while the adapter is not reported.
    if (has(serviceNames) || has(remoteKeys) || RemoteInterface::isRemote(name)) return true;
    return std::any_of(plans.begin(), plans.end(),
                       [&](const PlannedVLAN& other) { return other.id != plan && other.name == name; });
}

}  // namespace PlannedVLANRules
