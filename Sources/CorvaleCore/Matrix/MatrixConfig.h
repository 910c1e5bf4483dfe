#pragma once
// One saved matrix set-up: the address as typed, the brand, the login user, the input count the user
// picked and the user's own labels. The saved list is a JSON array of these records with the members
// "host", "brand", "user", "inputsOverride" (only when there is one), "inputLabels" and "outputLabels";
// every member but "inputsOverride" must be there when it is read. Passwords are never part of it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/JsonRead.h"
#include "Matrix/MatrixBrand.h"

namespace Matrix {

struct Config {
    std::string host;  // maybe with ":port"; the saved list keeps one set-up per host
    Brand brand = Brand::avpro;
    std::string user;
    std::optional<std::int64_t> inputsOverride;
    std::map<std::int64_t, std::string> inputLabels;
    std::map<std::int64_t, std::string> outputLabels;

    bool operator==(const Config&) const = default;
};

void from_json(const nlohmann::json& json, Config& config);

// The label maps' member names are the numbers in decimal.
std::string encodeConfigs(const std::vector<Config>& configs);
// Nothing when the text is not JSON or no array; a record that misses a member, has one of another type,
// names no brand or has a label key that is not a decimal number is left out, and said in `leftOut`.
std::optional<JsonRead::ListReading<Config>> decodeConfigs(std::string_view text);

}  // namespace Matrix
