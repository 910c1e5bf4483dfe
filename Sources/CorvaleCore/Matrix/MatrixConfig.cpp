#include "Matrix/MatrixConfig.h"

#include "Foundation/JsonRead.h"
#include "Foundation/Text.h"

namespace Matrix {

namespace {

std::map<std::int64_t, std::string> labels(const nlohmann::json& json, std::string_view key) {
    std::map<std::int64_t, std::string> out;
    for (const auto& [name, text] : JsonRead::required<std::map<std::string, std::string>>(json, key)) {
        const auto number = Text::parseInt(name);
        if (!number) throw JsonRead::Failure(std::string(key) + ": \"" + name + "\" is not a number");
        out[*number] = text;
    }
    return out;
}

nlohmann::ordered_json labelsJson(const std::map<std::int64_t, std::string>& labels) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [number, text] : labels) object[Text::formatInt(number)] = text;
    return object;
}

}  // namespace

void from_json(const nlohmann::json& json, Config& config) {
    config.host = JsonRead::required<std::string>(json, "host");
    config.brand = JsonRead::required<Brand>(json, "brand");
    config.user = JsonRead::required<std::string>(json, "user");
    config.inputsOverride = JsonRead::optional<std::int64_t>(json, "inputsOverride");
    config.inputLabels = labels(json, "inputLabels");
    config.outputLabels = labels(json, "outputLabels");
}

// One record of the saved list, its members in the order they are saved in.
void to_json(nlohmann::ordered_json& json, const Config& config) {
    json["host"] = config.host;
    json["brand"] = std::string(toRaw(config.brand));
    json["user"] = config.user;
    if (config.inputsOverride) json["inputsOverride"] = *config.inputsOverride;
    json["inputLabels"] = labelsJson(config.inputLabels);
    json["outputLabels"] = labelsJson(config.outputLabels);
}

std::string encodeConfigs(const std::vector<Config>& configs) { return JsonWrite::compactList(configs); }

std::optional<JsonRead::ListReading<Config>> decodeConfigs(std::string_view text) {
    return JsonRead::decodeList<Config>(text);
}

}  // namespace Matrix
