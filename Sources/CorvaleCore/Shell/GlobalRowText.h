#pragma once
// What one global preset's row shows: its title, how many interfaces it sets and its ping list.
#include <optional>
#include <string>
#include <vector>

#include "Library/GlobalPreset.h"
#include "Ping/Ping.h"

struct GlobalRowText {
    GlobalPreset global;
    int interfaceCount = 0;  // members still in the library, at most one per service
    bool active = false;     // every member is in force now
    std::optional<std::string> pingListName;

    // Resolves the members against the library and looks up the ping list, as the row does on each redraw.
    static GlobalRowText make(const GlobalPreset& global, const std::vector<NetworkPreset>& presets,
                              const std::vector<PingGroup>& pingGroups, bool active);

    std::string title() const;  // "Untitled" for an empty name
    std::string subtitle() const { return subtitle(interfaceCount, pingListName); }
    // "No interfaces", "1 interface", "3 interfaces", then " · " and the ping list's name when it exists.
    static std::string subtitle(int interfaceCount, const std::optional<std::string>& pingListName);
};
