#include "LEDWalls/LEDWallConfig.h"

#include "Foundation/JsonRead.h"

namespace LEDWall {

void from_json(const nlohmann::json& json, Config& config) {
    config.host = JsonRead::required<std::string>(json, "host");
    config.brand = JsonRead::required<Brand>(json, "brand");
    config.presets = JsonRead::required<std::int64_t>(json, "presets");
}

std::string encodeConfigs(const std::vector<Config>& configs) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& config : configs) {
        nlohmann::ordered_json item;
        item["host"] = config.host;
        item["brand"] = std::string(toRaw(config.brand));
        item["presets"] = config.presets;
        list.push_back(std::move(item));
    }
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::vector<Config>> decodeConfigs(std::string_view text) {
    const auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_array()) return std::nullopt;
    auto result = JsonRead::decode<std::vector<Config>>(json);
    if (!result) return std::nullopt;
    return std::move(result).value();
}

}  // namespace LEDWall
