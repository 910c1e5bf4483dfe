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

JsonRead::Result<PresetLibrary> PresetLibrary::decode(std::string_view bytes) {
    nlohmann::json document;
    try {
        document = JsonRead::parse(bytes);
    } catch (const JsonRead::Failure& failure) {
        return JsonRead::Result<PresetLibrary>::failure(failure.message());
    }
    auto library = JsonRead::decode<PresetLibrary>(document);
    if (library) return library;
    auto bare = JsonRead::decode<std::vector<NetworkPreset>>(document);
    if (!bare) return JsonRead::Result<PresetLibrary>::failure(bare.error());
    PresetLibrary out;
    out.presets = std::move(bare).value();
    return out;
}

std::optional<std::string> PresetLibrary::encode(const PresetLibrary& library) {
    return JsonWrite::pretty(nlohmann::json(library));
}
