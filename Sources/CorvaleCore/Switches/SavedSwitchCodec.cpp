#include "Switches/SavedSwitchCodec.h"

namespace SavedSwitchCodec {

std::optional<Json> elements(std::string_view text) {
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_array()) return std::nullopt;
    return json;
}

std::optional<std::pair<Uuid, std::string>> identity(const Json& element) {
    if (!element.is_object()) return std::nullopt;
    const auto id = element.find("id");
    const auto host = element.find("host");
    if (id == element.end() || !id->is_string() || host == element.end() || !host->is_string()) return std::nullopt;
    const auto uuid = Uuid::parse(id->get<std::string>());
    if (!uuid) return std::nullopt;
    return std::pair{*uuid, host->get<std::string>()};
}

bool readText(const Json& element, const char* key, std::optional<std::string>& into) {
    const auto value = element.find(key);
    if (value == element.end() || value->is_null()) return true;
    if (!value->is_string()) return false;
    into = value->get<std::string>();
    return true;
}

Json element(const Uuid& id, const std::string& host) { return {{"id", id.string()}, {"host", host}}; }

std::string write(const Json& list) { return list.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace SavedSwitchCodec
