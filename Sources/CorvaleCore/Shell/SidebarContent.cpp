#include "Shell/SidebarContent.h"

#include <string_view>
#include <unordered_map>
#include <utility>
#include <unordered_set>

#include "Relay/RemoteInterface.h"
#include "Relay/RemoteInterfaceRows.h"
#include "Shell/GlobalRowText.h"
#include "Shell/ServiceRowText.h"


namespace SidebarContent {

namespace {

const std::vector<ServiceInfo> noServices;
const std::vector<VLANInfo> noVLANs;
const std::vector<GlobalPreset> noGlobals;
const std::vector<NetworkPreset> noPresets;
const std::vector<PingGroup> noGroups;
const std::set<std::string> noNames;

template <class T>
const T& orEmpty(const T* value, const T& empty) {
    return value ? *value : empty;
}

std::string text(std::string_view view) { return std::string(view); }

// What the library and the network state say about presets, read once per build: which presets are in
// force now, the first of them per service, and each preset by identifier.
struct PresetIndex {
    std::vector<bool> applied;
    std::unordered_map<std::string, std::size_t> activeByService;
    std::unordered_map<Uuid, std::size_t> byId;

    PresetIndex(const std::vector<NetworkPreset>& presets, const std::vector<ServiceInfo>& services,
                const std::function<bool(const NetworkPreset&)>& remoteMatches) {
        // The first service of a name is the one a name stands for.
        std::unordered_map<std::string, const ServiceInfo*> byName;
        for (const auto& service : services) byName.emplace(service.name, &service);
        applied.resize(presets.size());
        for (std::size_t i = 0; i < presets.size(); ++i) {
            const NetworkPreset& preset = presets[i];
            bool matches = false;
            if (RemoteInterface::isRemote(preset.service)) {
                matches = remoteMatches && remoteMatches(preset);
            } else {
                const auto found = byName.find(preset.service);
                matches = preset.matches(found == byName.end() ? std::nullopt : found->second->config);
            }
            applied[i] = matches;
            if (matches) activeByService.emplace(preset.service, i);
            byId.emplace(preset.id, i);
        }
    }

    // The members that still exist, at most one per service, and whether every one of them is in force.
    std::pair<int, bool> resolve(const GlobalPreset& global, const std::vector<NetworkPreset>& presets) const {
        std::unordered_set<std::string_view> services;
        int count = 0;
        bool all = true;
        for (const auto& member : global.members) {
            const auto found = byId.find(member);
            if (found == byId.end()) continue;
            if (!services.insert(presets[found->second].service).second) continue;
            ++count;
            all = all && applied[found->second];
        }
        return {count, count > 0 && all};
    }
};

SidebarRow serviceRow(const ServiceInfo& service, const Input& input, const PresetIndex& index,
                      const std::vector<NetworkPreset>& presets,
                      const std::unordered_map<std::string, const VLANInfo*>& vlanByDevice,
                      const std::unordered_map<std::string, const std::string*>& nameByDevice) {
    ServiceRowText row;
    row.info = service;
    if (const auto active = index.activeByService.find(service.name); active != index.activeByService.end())
        row.activePreset = presets[active->second];
    if (service.device)
        if (const auto vlan = vlanByDevice.find(*service.device); vlan != vlanByDevice.end()) {
            row.vlanTag = vlan->second->tag;
            const auto parent = nameByDevice.find(vlan->second->parentDevice);
            row.vlanParent = parent == nameByDevice.end() ? vlan->second->parentDevice : *parent->second;
        }
    row.isInternet = input.internetService && *input.internetService == service.name;

    SidebarRow out;
    out.kind = SidebarRow::Kind::service;
    out.key = "service:" + service.name;
    out.item = SidebarItem::service(service.name);
    out.title = service.name;
    out.subtitle = row.subtitle();
    out.detail = row.parentLine().value_or(std::string());
    out.dot = row.dot();
    out.badge = row.badge();
    out.internet = row.isInternet;
    out.hidden = orEmpty(input.hiddenServices, noNames).contains(service.name);
    return out;
}

SidebarRow toolRow(Tool tool, const Input& input) {
    SidebarRow row;
    row.kind = SidebarRow::Kind::tool;
    row.key = "tool:" + text(tool.rawValue());
    row.item = tool.sidebarItem();
    row.title = text(tool.title());
    row.symbol = text(tool.icon());
    if (tool == Tool::serviceOrder)
        row.subtitle = input.internetService ? "Internet via " + *input.internetService : "No internet route";
    return row;
}

SidebarRow button(SidebarRow::Kind kind, std::string key, std::string title, std::string symbol, std::string tooltip) {
    SidebarRow row;
    row.kind = kind;
    row.key = std::move(key);
    row.title = std::move(title);
    row.symbol = std::move(symbol);
    row.tooltip = std::move(tooltip);
    return row;
}

}  // namespace

int hiddenCount(const Input& input) {
    const auto& hidden = orEmpty(input.hiddenServices, noNames);
    int count = 0;
    for (const auto& service : orEmpty(input.services, noServices))
        if (hidden.contains(service.name)) ++count;
    for (const auto& remote : input.remoteRows)
        if (remote.hidden) ++count;
    return count;
}

std::vector<SidebarSection> build(const Input& input) {
    const auto& services = orEmpty(input.services, noServices);
    const auto& vlans = orEmpty(input.vlans, noVLANs);
    const auto& presets = orEmpty(input.presets, noPresets);
    const auto& hidden = orEmpty(input.hiddenServices, noNames);
    const PresetIndex index(presets, services, input.remoteMatches);

    std::unordered_map<std::string, const VLANInfo*> vlanByDevice;
    for (const auto& vlan : vlans) vlanByDevice.emplace(vlan.device, &vlan);
    std::unordered_map<std::string, const std::string*> nameByDevice;
    for (const auto& service : services)
        if (service.device) nameByDevice.emplace(*service.device, &service.name);

    std::vector<ServiceInfo> listed;
    listed.reserve(services.size());
    for (const auto& service : services)
        if (input.showHidden || !hidden.contains(service.name)) listed.push_back(service);
    listed = sortedByLinkState(listed);

    std::vector<SidebarSection> sections = {
        {SidebarSection::Id::interfaces, "Interfaces", {}},
        {SidebarSection::Id::tools, "Tools", {}},
        {SidebarSection::Id::vlans, "VLANs", {}},
        {SidebarSection::Id::globals, "Global Presets", {}},
    };
    auto& interfaces = sections[0].rows;
    auto& tools = sections[1].rows;
    auto& vlanRows = sections[2].rows;
    auto& globalRows = sections[3].rows;

    for (const auto& service : listed) {
        const bool isVLAN = service.device && vlanByDevice.contains(*service.device);
        (isVLAN ? vlanRows : interfaces).push_back(serviceRow(service, input, index, presets, vlanByDevice, nameByDevice));
    }
    for (const auto& remote : input.remoteRows)
        if (input.showHidden || !remote.hidden) interfaces.push_back(remote);
    if (const int count = hiddenCount(input); count > 0)
        interfaces.push_back(input.showHidden
                                 ? button(SidebarRow::Kind::showHidden, "showHidden", "Done", "eye.slash", "Hide them again")
                                 : button(SidebarRow::Kind::showHidden, "showHidden",
                                          "Show " + std::to_string(count) + " Hidden", "eye",
                                          "Show hidden interfaces (right-click one to unhide it)"));

    for (const Tool tool : input.visibleTools) tools.push_back(toolRow(tool, input));

    vlanRows.insert(vlanRows.end(), input.planRows.begin(), input.planRows.end());
    vlanRows.push_back(button(SidebarRow::Kind::newVLAN, "newVLAN", "New VLAN", "plus",
                              "Add a tagged VLAN to a wired interface"));

    for (const auto& global : orEmpty(input.globals, noGlobals)) {
        const auto [count, active] = index.resolve(global, presets);
        GlobalRowText text;
        text.global = global;
        text.interfaceCount = count;
        text.active = active;
        if (global.pingGroup)
            for (const auto& group : orEmpty(input.pingGroups, noGroups))
                if (group.id == *global.pingGroup) {
                    text.pingListName = group.name;
                    break;
                }
        SidebarRow row;
        row.kind = SidebarRow::Kind::global;
        row.key = "global:" + global.id.string();
        row.item = SidebarItem::global(global.id);
        row.title = text.title();
        row.subtitle = text.subtitle();
        row.symbol = "square.stack.3d.up";
        row.applied = active;
        globalRows.push_back(std::move(row));
    }
    globalRows.push_back(button(SidebarRow::Kind::newGlobal, "newGlobal", "New Global Preset", "plus", {}));
    return sections;
}

SidebarRow plannedRow(const PlannedVLAN& plan) {
    SidebarRow row;
    row.kind = SidebarRow::Kind::plannedVLAN;
    row.key = "plan:" + plan.id.string();
    row.item = SidebarItem::plannedVLAN(plan.id);
    row.title = plan.name;
    row.subtitle = "Not created";
    row.symbol = "tag";
    row.badge = "VLAN " + std::to_string(plan.tag);
    row.dashedBadge = true;
    return row;
}

SidebarRow remoteRow(const std::string& key, const std::string& title, const std::string& subtitle,
                     StatusDot::Look look, bool hidden) {
    SidebarRow row;
    row.kind = SidebarRow::Kind::remote;
    row.key = "remote:" + key;
    row.item = SidebarItem::remote(key);
    row.title = title;
    row.subtitle = subtitle;
    row.dot = StatusDot{look, {}};
    row.hidden = hidden;
    return row;
}

SidebarRow remoteHeader(const std::string& relayId, const std::string& name, bool notAnswering) {
    SidebarRow row;
    row.kind = SidebarRow::Kind::remoteHeader;
    row.key = "pc:" + relayId;
    row.title = notAnswering ? name + " " + RemoteInterfaceRows::notAnswering : name;
    row.symbol = "pc";
    return row;
}

}  // namespace SidebarContent
