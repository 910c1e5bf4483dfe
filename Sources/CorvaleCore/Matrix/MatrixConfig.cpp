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

std::string encodeConfigs(const std::vector<Config>& configs) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& config : configs) {
        nlohmann::ordered_json item;
        item["host"] = config.host;
        item["brand"] = std::string(toRaw(config.brand));
        item["user"] = config.user;
        if (config.inputsOverride) item["inputsOverride"] = *config.inputsOverride;
        item["inputLabels"] = labelsJson(config.inputLabels);
        item["outputLabels"] = labelsJson(config.outputLabels);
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

}  // namespace Matrix
