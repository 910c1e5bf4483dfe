#include "Library/PresetLibrary.h"

void to_json(nlohmann::json& json, const PresetLibrary& library) {
    json = {
        {"presets", library.presets},
        {"globals", library.globals},
        {"pingGroups", library.pingGroups},
        {"plannedVLANs", library.plannedVLANs},
        {"consoleDevices", library.consoleDevices},
    };
}

void from_json(const nlohmann::json& json, PresetLibrary& library) {
    using namespace JsonRead;
    library.presets = required<std::vector<NetworkPreset>>(json, "presets");
    library.globals = listOrEmpty<GlobalPreset>(json, "globals");
    library.pingGroups = listOrEmpty<PingGroup>(json, "pingGroups");
    library.plannedVLANs = listOrEmpty<PlannedVLAN>(json, "plannedVLANs");
    library.consoleDevices = listOrEmpty<ConsoleDevice>(json, "consoleDevices");
}

namespace {

using Problem = PresetLibrary::ReadProblem;

// Where in the file a value could not be read, in the user's sentence.
Problem unreadableValue(const JsonRead::Failure& failure) {
    if (failure.path().empty()) return {"the file isn’t a preset library", failure.message()};
    return {"the value at “" + failure.path() + "” can’t be read", failure.message()};
}

template <typename T>
std::variant<T, Problem> readValue(const nlohmann::json& document) {
    try {
        return JsonRead::read<T>(document);
    } catch (const JsonRead::Failure& failure) {
        return unreadableValue(failure);
    } catch (const nlohmann::json::exception& e) {
        return Problem{"the file isn’t a preset library", e.what()};
    }
}

}  // namespace

std::variant<PresetLibrary, Problem> PresetLibrary::read(std::string_view bytes) {
    if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos) return Problem{"the file is empty", "empty file"};
    nlohmann::json document;
    try {
        document = JsonRead::parse(bytes);
    } catch (const JsonRead::Failure& failure) {
        return Problem{"the file isn’t valid JSON", failure.message()};
    }
    if (document.is_object()) return readValue<PresetLibrary>(document);
    if (!document.is_array())
        return Problem{"the file isn’t a preset library", std::string("expected an object, found ") + document.type_name()};
    auto bare = readValue<std::vector<NetworkPreset>>(document);
    if (auto* problem = std::get_if<Problem>(&bare)) return std::move(*problem);
    PresetLibrary out;
    out.presets = std::get<std::vector<NetworkPreset>>(std::move(bare));
    return out;
}

JsonRead::Result<PresetLibrary> PresetLibrary::decode(std::string_view bytes) {
    auto result = read(bytes);
    if (auto* problem = std::get_if<Problem>(&result)) return JsonRead::Result<PresetLibrary>::failure(problem->detail);
    return std::get<PresetLibrary>(std::move(result));
}

std::optional<std::string> PresetLibrary::encode(const PresetLibrary& library) {
    return JsonWrite::pretty(nlohmann::json(library));
}
