#include "NDI/NDIRouteOutput.h"

#include <nlohmann/json.hpp>

namespace NDIRouteOutputs {

std::string nameForNew(std::size_t count) { return "Vantrel Router " + std::to_string(count + 1); }

std::optional<std::vector<NDIRouteOutput>> decode(std::string_view bytes) {
    const auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_array()) return std::nullopt;
    std::vector<NDIRouteOutput> out;
    out.reserve(json.size());
    for (const auto& element : json) {
        if (!element.is_object()) return std::nullopt;
        const auto id = element.find("id");
        const auto name = element.find("name");
        if (id == element.end() || name == element.end() || !id->is_string() || !name->is_string()) return std::nullopt;
        auto uuid = Uuid::parse(id->get_ref<const std::string&>());
        if (!uuid) return std::nullopt;
        NDIRouteOutput output{*uuid, name->get<std::string>(), std::nullopt};
        // An absent or null "source" is no source; any other non-text is unreadable.
        if (const auto source = element.find("source"); source != element.end() && !source->is_null()) {
            if (!source->is_string()) return std::nullopt;
            output.source = source->get<std::string>();
        }
        out.push_back(std::move(output));
    }
    return out;
}

std::optional<std::string> encode(const std::vector<NDIRouteOutput>& outputs) {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& output : outputs) {
        nlohmann::json element = {{"id", output.id.string()}, {"name", output.name}};
        if (output.source) element["source"] = *output.source;
        array.push_back(std::move(element));
    }
    try {
        return array.dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;  // a text that is not valid UTF-8
    }
}

}  // namespace NDIRouteOutputs
