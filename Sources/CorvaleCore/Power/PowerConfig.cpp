#include "Power/PowerConfig.h"

#include "Foundation/JsonRead.h"

namespace Power {

void from_json(const nlohmann::json& json, Config& config) {
    config.host = JsonRead::required<std::string>(json, "host");
    config.brand = JsonRead::required<Brand>(json, "brand");
    config.user = JsonRead::required<std::string>(json, "user");
    config.https = JsonRead::required<bool>(json, "https");
}

// One record of the saved list, its members in the order they are saved in.
void to_json(nlohmann::ordered_json& json, const Config& config) {
    json["host"] = config.host;
    json["brand"] = std::string(toRaw(config.brand));
    json["user"] = config.user;
    json["https"] = config.https;
}

std::string encodeConfigs(const std::vector<Config>& configs) { return JsonWrite::compactList(configs); }

std::optional<JsonRead::ListReading<Config>> decodeConfigs(std::string_view text) {
    return JsonRead::decodeList<Config>(text);
}

}  // namespace Power
