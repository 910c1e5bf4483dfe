#pragma once
// A saved LED wall processor. The saved list is a compact JSON array of these records with the members
// "host", "brand" and "presets"; every member must be there when it is read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/JsonRead.h"
#include "LEDWalls/LEDWallBrand.h"

namespace LEDWall {

struct Config {
    std::string host;  // as the user typed it; a NovaStar address may end in ":port". Also the identity.
    Brand brand = Brand::novastar;
    std::int64_t presets = 8;  // preset buttons a NovaStar card shows

    bool operator==(const Config&) const = default;
};

void from_json(const nlohmann::json& json, Config& config);

std::string encodeConfigs(const std::vector<Config>& configs);
// Nothing when the text is not JSON or no array; a record that misses a member, holds one of another type or
// names another brand is left out, and said in `leftOut`.
std::optional<JsonRead::ListReading<Config>> decodeConfigs(std::string_view text);

}  // namespace LEDWall
