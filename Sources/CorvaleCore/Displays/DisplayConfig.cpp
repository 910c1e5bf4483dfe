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

// One record of the saved list, its members in the order they are saved in.
void to_json(nlohmann::ordered_json& json, const Config& config) {
    json["host"] = config.host;
    json["brand"] = std::string(toRaw(config.brand));
    json["displayID"] = config.displayID;
    if (config.mac) json["mac"] = *config.mac;
    if (config.name) json["name"] = *config.name;
}

std::string encodeConfigs(const std::vector<Config>& configs) { return JsonWrite::compactList(configs); }

std::optional<JsonRead::ListReading<Config>> decodeConfigs(std::string_view text) {
    return JsonRead::decodeList<Config>(text);
}

}  // namespace Displays
