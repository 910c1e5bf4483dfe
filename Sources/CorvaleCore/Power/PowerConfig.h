#pragma once
// A saved power controller. The saved list is a JSON array of these records with the members "host",
// "brand", "user" and "https", in that order; every member must be there when it is read.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/JsonRead.h"
#include "Power/PowerTraits.h"

namespace Power {

struct Config {
    std::string host;  // the address as added, maybe with ":port"; also the controller's identity
    Brand brand = Brand::wattbox;
    std::string user;
    bool https = false;  // HTTP brands only

    bool operator==(const Config&) const = default;
};

void from_json(const nlohmann::json& json, Config& config);

std::string encodeConfigs(const std::vector<Config>& configs);
// Nothing when the text is not JSON or no array; a record that misses a member, has one of another type or
// names no brand is left out, and said in `leftOut`.
std::optional<JsonRead::ListReading<Config>> decodeConfigs(std::string_view text);

}  // namespace Power
