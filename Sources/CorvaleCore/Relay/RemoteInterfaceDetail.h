#pragma once
// What the detail pane of one Windows adapter shows, derived afresh from the key, the paired PC (if any),
// its reachability, the adapter (if the PC lists it) and the presets kept for the key. The pane draws
// this and calls the model; it decides nothing itself.
#include <optional>
#include <string>
#include <vector>

#include "Library/NetworkPreset.h"
#include "Relay/RemoteAdapterRow.h"
#include "Relay/RemotePC.h"

namespace RemoteInterfaceDetail {

inline constexpr const char* presetsTitle = "Presets for this interface";
inline constexpr const char* settingsTitle = "Current settings";
inline constexpr const char* refreshHelp = "Refresh from the PC";

struct Input {
    std::string key;
    // The paired PC named by the key; its `adapters` are not read here.
    std::optional<RemotePC> pc;
    std::optional<WindowsRelay::Adapter> adapter;
    std::size_t presetCount = 0;
    bool presetsCollapsed = false;
    bool hidden = false;
    bool busy = false;  // a privileged change of this Mac is running
};

struct Notice {
    enum class Kind { unreachable, carriesConnection, selfAssigned };
    Kind kind;
    std::string text;  // shown as it stands
    bool operator==(const Notice&) const = default;
};

struct SettingRow {
    std::string label;
    std::string value;
    bool operator==(const SettingRow&) const = default;
};

struct View {
    std::string title;    // "<adapter> — <PC>", or the key when it is no remote key
    std::string heading;  // the adapter's name, or the key
    std::string caption;  // "Windows · <PC> · <description>"
    std::optional<RemoteAdapterRow::Dot> dot;  // with the status, only when the adapter is listed
    std::optional<std::string> status;
    bool refreshShown = false;
    std::string hideIcon;  // "eye" or "eye.slash"
    std::string hideHelp;
    std::vector<Notice> notices;
    bool strandedShown = false;  // the key parses, so presets of the PC's vanished adapters can move here
    std::string strandedDisplayTarget;
    std::string presetsSummary;                // "None", "1 preset", "<n> presets"
    std::optional<std::string> presetsHint;    // no presets and the section open
    std::string settingsSummary;               // empty without an adapter
    std::optional<std::string> settingsMessage;  // instead of the rows when the adapter is not listed
    std::vector<SettingRow> settingsRows;
    bool canSaveCurrent = false;
    bool canSetDHCP = false;
    bool operator==(const View&) const = default;
};

// "No link", "Connected", "Connected · <n> Mb/s", or "Connected · <n ÷ 1000> Gb/s" (whole-number
// division, so 2500 shows 2).
std::string status(const WindowsRelay::Adapter& adapter);
std::string presetsSummary(std::size_t count);
// The first address entry as reported (with its prefix) and "DHCP" or "Manual", joined by " · ".
std::string settingsSummary(const WindowsRelay::Adapter& adapter);
// Six label–value rows, "—" standing for an empty value.
std::vector<SettingRow> settingsRows(const WindowsRelay::Adapter& adapter);
// The throw-away preset "Set to DHCP" sends; it is never added to the library.
NetworkPreset dhcpPreset(const std::string& key, const Uuid& id);

View describe(const Input& input);

}  // namespace RemoteInterfaceDetail
