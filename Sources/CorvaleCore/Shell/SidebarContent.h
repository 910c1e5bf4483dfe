#pragma once
// The rows of the main window's sidebar, derived from the model's state: four sections, always present and
// always in this order: Interfaces, Tools, VLANs, Global Presets.
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Interfaces/ServiceInfo.h"
#include "Interfaces/VLAN.h"
#include "Library/GlobalPreset.h"
#include "Library/NetworkPreset.h"
#include "Ping/Ping.h"
#include "Shell/SidebarRow.h"
#include "Shell/Tool.h"

struct SidebarSection {
    enum class Id { interfaces, tools, vlans, globals };
    Id id;
    std::string title;
    std::vector<SidebarRow> rows;
    bool operator==(const SidebarSection&) const = default;
};

namespace SidebarContent {

inline constexpr std::size_t sectionCount = 4;

struct Input {
    const std::vector<ServiceInfo>* services = nullptr;
    const std::vector<VLANInfo>* vlans = nullptr;
    const std::vector<GlobalPreset>* globals = nullptr;
    const std::vector<NetworkPreset>* presets = nullptr;
    const std::vector<PingGroup>* pingGroups = nullptr;
    const std::set<std::string>* hiddenServices = nullptr;
    // Every adapter of the paired PCs, hidden ones flagged; they follow the local services.
    std::vector<SidebarRow> remoteRows;
    // One per planned VLAN, in the model's order.
    std::vector<SidebarRow> planRows;
    std::vector<Tool> visibleTools;
    bool showHidden = false;
    std::optional<std::string> internetService;
    // Whether a preset of a remote adapter is in force on it; local presets are matched here against
    // the services' current settings. Without it, no remote preset counts as applied.
    std::function<bool(const NetworkPreset&)> remoteMatches;
};

std::vector<SidebarSection> build(const Input& input);

// Hidden local services plus hidden remote adapters, whether or not hidden ones are listed.
int hiddenCount(const Input& input);

// The simple rows of a planned VLAN and of a remote adapter.
SidebarRow plannedRow(const PlannedVLAN& plan);
SidebarRow remoteRow(const std::string& key, const std::string& title, const std::string& subtitle,
                     StatusDot::Look look, bool hidden);
// The small heading above a Windows PC's adapters: its name, and "· not answering" while it doesn't.
SidebarRow remoteHeader(const std::string& relayId, const std::string& name, bool notAnswering);

}  // namespace SidebarContent
