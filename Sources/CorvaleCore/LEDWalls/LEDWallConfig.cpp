#include "LEDWalls/LEDWallConfig.h"

#include "Foundation/JsonRead.h"

namespace LEDWall {

void from_json(const nlohmann::json& json, Config& config) {
    config.host = JsonRead::required<std::string>(json, "host");
    config.brand = JsonRead::required<Brand>(json, "brand");
    config.presets = JsonRead::required<std::int64_t>(json, "presets");
}

// One record of the saved list, its members in the order they are saved in.
void to_json(nlohmann::ordered_json& json, const Config& config) {
    json["host"] = config.host;
    json["brand"] = std::string(toRaw(config.brand));
    json["presets"] = config.presets;
}

std::string encodeConfigs(const std::vector<Config>& configs) { return JsonWrite::compactList(configs); }

std::optional<JsonRead::ListReading<Config>> decodeConfigs(std::string_view text) {
    return JsonRead::decodeList<Config>(text);
}

}  // namespace LEDWall
