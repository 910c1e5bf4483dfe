#pragma once
// A saved display: where it is, how to talk to it, and what the screen shows for it. The saved list is a
// JSON array of these records.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Displays/DisplaysBrand.h"
#include "Foundation/JsonRead.h"

namespace Displays {

struct Config {
    std::string host;                 // the dotted address as added; also the display's identity
    Brand brand = Brand::samsung;
    int displayID = 1;                // put into every frame
    std::optional<std::string> mac;   // for Wake-on-LAN
    std::optional<std::string> name;  // shown instead of the host when present

    bool operator==(const Config&) const = default;
};

void from_json(const nlohmann::json& json, Config& config);

// The list, compact, keys "host", "brand", "displayID" and, when present, "mac" and "name".
std::string encodeConfigs(const std::vector<Config>& configs);
// Nothing when the text is not JSON or no array; a record that lacks a required key, holds a value of another
// type or names no brand is left out, and said in `leftOut`.
std::optional<JsonRead::ListReading<Config>> decodeConfigs(std::string_view text);

}  // namespace Displays
