#pragma once
// The sidebar's entries for the adapters of paired Windows PCs: per PC a header, then one row per
// adapter in the order the PC reported them, hidden adapters left out unless hidden ones are shown.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Library/NetworkPreset.h"
#include "Relay/RemoteAdapterRow.h"
#include "Relay/RemotePC.h"

namespace RemoteInterfaceRows {

inline constexpr const char* notAnswering = "\u00B7 not answering";
inline constexpr const char* hideTitle = "Hide from Sidebar";
inline constexpr const char* showTitle = "Show in Sidebar";
inline constexpr double hiddenOpacity = 0.45;

struct Row {
    std::string key;       // the interface key; also the row's selection
    std::string name;      // the adapter's name
    std::string subtitle;
    RemoteAdapterRow::Dot dot = RemoteAdapterRow::Dot::grey;
    bool hidden = false;   // listed only while hidden adapters are shown, drawn faint
    std::string menuTitle; // the context menu's one entry
    bool operator==(const Row&) const = default;
};

struct Section {
    std::string relayId;
    std::string name;
    bool notAnswering = false;  // the PC's latest refresh failed
    std::vector<Row> rows;
    bool operator==(const Section&) const = default;
};

// The first preset of the library, in library order, kept for `key` whose settings the adapter has now.
std::optional<NetworkPreset> activePreset(const std::vector<NetworkPreset>& presets, const std::string& key,
                                          const WindowsRelay::Adapter& adapter);

std::vector<Section> sections(const std::vector<RemotePC>& pcs, const std::set<std::string>& hidden,
                              const std::vector<NetworkPreset>& presets, bool showHidden);

}  // namespace RemoteInterfaceRows
