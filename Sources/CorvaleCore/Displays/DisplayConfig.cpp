#include "Displays/DisplayConfig.h"

#include <limits>

#include "Foundation/JsonRead.h"

namespace Displays {

void from_json(const nlohmann::json& json, Config& config) {
    config.host = JsonRead::required<std::string>(json, "host");
    config.brand = JsonRead::required<Brand>(json, "brand");
    const auto id = JsonRead::required<std::int64_t>(json, "displayID");
    if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max())
        throw JsonRead::Failure("display ID out of range");
    config.displayID = int(id);
    config.mac = JsonRead::optional<std::string>(json, "mac");
    config.name = JsonRead::optional<std::string>(json, "name");
}

std::string encodeConfigs(const std::vector<Config>& configs) {
    // Written in the record's own key order.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& config : configs) {
        nlohmann::ordered_json item;
        item["host"] = config.host;
        item["brand"] = std::string(toRaw(config.brand));
        item["displayID"] = config.displayID;
        if (config.mac) item["mac"] = *config.mac;
        if (config.name) item["name"] = *config.name;
        list.push_back(std::move(item));
    }
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::vector<Config>> decodeConfigs(std::string_view text) {
    const auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return std::nullopt;
    auto result = JsonRead::decode<std::vector<Config>>(json);
    if (!result) return std::nullopt;
    return std::move(result).value();
}

}  // namespace Displays
