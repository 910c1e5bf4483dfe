#include "Interfaces/GlobalDetailRules.h"

#include <algorithm>

#include "Interfaces/ApplyPlan.h"
#include "Interfaces/Routing.h"

namespace GlobalDetailRules {

std::string title(const GlobalPreset& global) { return global.name.empty() ? "Untitled" : global.name; }

std::vector<ServiceInfo> localRows(const GlobalPreset& global, const std::vector<ServiceInfo>& services,
                                   const std::set<std::string>& hidden, const std::vector<NetworkPreset>& presets) {
    std::vector<ServiceInfo> kept;
    for (const auto& service : services)
        if ((service.enabled && !hidden.contains(service.name)) || global.member(service.name, presets))
            kept.push_back(service);
    return sortedByLinkState(kept);
}

std::vector<std::string> remoteRows(const GlobalPreset& global, const std::vector<std::string>& remoteKeys,
                                    const std::set<std::string>& hidden, const std::vector<NetworkPreset>& presets) {
    std::vector<std::string> kept;
    for (const auto& key : remoteKeys)
        if (!hidden.contains(key) || global.member(key, presets)) kept.push_back(key);
    return kept;
}

std::vector<std::string> errors(const GlobalPreset& global, const std::vector<NetworkPreset>& presets,
                                const std::vector<std::string>& serviceOrder) {
    std::optional<std::vector<std::string>> order;
    if (global.internetService) order = ServiceOrder::movedToTop(*global.internetService, serviceOrder);
    return ApplyPlan(global.name, global.resolve(presets), order).errors();
}

std::string applyLabel(std::size_t memberCount) {
    return memberCount >= 2 ? "Apply to " + std::to_string(memberCount) + " Interfaces" : "Apply";
}

bool applyEnabled(std::size_t memberCount, bool hasInternetService, bool hasErrors, bool busy) {
    if (memberCount == 0 && !hasInternetService) return false;
    return !hasErrors && !busy;
}

bool showsProblems(std::size_t memberCount, bool hasErrors) { return memberCount > 0 && hasErrors; }

std::string pingListEntry(const std::string& name, std::size_t targets) {
    return name + "  (" + std::to_string(targets) + " device" + (targets == 1 ? "" : "s") + ")";
}

PingButton pingButton(bool pingGroupChosen, bool anyListExists) {
    if (pingGroupChosen) return PingButton::showInPingPanel;
    if (!anyListExists) return PingButton::createDeviceList;
    return PingButton::none;
}

std::vector<NetworkPreset> available(const std::string& key, const std::vector<NetworkPreset>& presets) {
    std::vector<NetworkPreset> out;
    std::copy_if(presets.begin(), presets.end(), std::back_inserter(out),
                 [&](const NetworkPreset& p) { return p.service == key; });
    return out;
}

std::optional<NetworkPreset> includeCandidate(const std::string& key, const std::optional<NetworkPreset>& active,
                                              const std::vector<NetworkPreset>& presets) {
    if (active) return active;
    const auto mine = available(key, presets);
    if (!mine.empty()) return mine.front();
    return std::nullopt;
}

NetworkPreset newMemberPreset(const GlobalPreset& global, const std::string& key, const Uuid& id) {
    NetworkPreset preset;
    preset.id = id;
    preset.name = global.name.empty() ? "Preset" : global.name;
    preset.service = key;
    preset.mode = NetworkPreset::Mode::manual;
    preset.ip = "192.168.1.100";
    preset.subnet = "255.255.255.0";
    return preset;
}

GlobalPreset withMember(GlobalPreset global, const std::optional<Uuid>& chosen, const std::string& key,
                        const std::vector<NetworkPreset>& presets) {
    std::optional<NetworkPreset> preset;
    if (chosen) {
        const auto found = std::find_if(presets.begin(), presets.end(), [&](const NetworkPreset& p) { return p.id == *chosen; });
        if (found != presets.end()) preset = *found;
    }
    global.setMember(preset, key, presets);
    return global;
}

std::string pickerEntry(const NetworkPreset& preset) { return preset.name + "  \u2014  " + preset.summary(); }

Badge badge(bool inForce, bool valid) {
    if (inForce) return Badge::applied;
    if (!valid) return Badge::invalid;
    return Badge::none;
}

bool sharedWithOthers(const Uuid& member, const std::vector<GlobalPreset>& globals) {
    const auto listing = std::count_if(globals.begin(), globals.end(), [&](const GlobalPreset& g) {
        return std::find(g.members.begin(), g.members.end(), member) != g.members.end();
    });
    return listing > 1;
}

RemoteMark remoteMark(const std::optional<WindowsRelay::Adapter>& adapter) {
    if (!adapter) return RemoteMark::none;
    if (!adapter->up) return RemoteMark::grey;
    const auto ip = adapter->ip();
    if (ip && ip->starts_with("169.254.")) return RemoteMark::orange;
    if (ip) return RemoteMark::green;
    return RemoteMark::yellow;
}

std::string remoteSubtitle(const std::optional<WindowsRelay::Adapter>& adapter) {
    if (!adapter) return "Not answering";
    if (!adapter->up) return "No link";
    const std::string mode = adapter->dhcp ? "DHCP" : "Manual";
    const auto ip = adapter->ip();
    return ip ? *ip + " \u00B7 " + mode : mode;
}

}  // namespace GlobalDetailRules
