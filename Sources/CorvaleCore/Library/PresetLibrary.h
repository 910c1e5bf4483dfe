#pragma once
// Everything the user keeps in the preset library, and its one file format: the library file and the
// preset export are both this JSON. Reading also accepts a file that holds only a list of presets.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Console/Console.h"
#include "Library/GlobalPreset.h"
#include "Foundation/JsonRead.h"
#include "Library/NetworkPreset.h"
#include "Ping/Ping.h"
#include "Interfaces/VLAN.h"

struct PresetLibrary {
    std::vector<NetworkPreset> presets;
    std::vector<GlobalPreset> globals;
    std::vector<PingGroup> pingGroups;
    std::vector<PlannedVLAN> plannedVLANs;
    std::vector<ConsoleDevice> consoleDevices;

    // Why a file could not be read: a short sentence for the user ("the file is empty"), and the
    // reader's own words for the log.
    struct ReadProblem {
        std::string sentence;
        std::string detail;
        bool operator==(const ReadProblem&) const = default;
    };

    // The library form (a JSON object), or else a bare list of presets (a JSON array). Nothing is taken
    // from a file that fails; the problem is that of the form the file is in.
    static std::variant<PresetLibrary, ReadProblem> read(std::string_view bytes);
    // The same, with the detail as the error.
    static JsonRead::Result<PresetLibrary> decode(std::string_view bytes);
    // Pretty-printed, keys sorted, UUIDs upper case, all five lists written even when empty, no nulls.
    // Nothing when a record cannot be encoded.
    static std::optional<std::string> encode(const PresetLibrary& library);
};

// The object form only.
void to_json(nlohmann::json& json, const PresetLibrary& library);
void from_json(const nlohmann::json& json, PresetLibrary& library);
