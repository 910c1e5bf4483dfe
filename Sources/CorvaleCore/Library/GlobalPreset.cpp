#include "Library/GlobalPreset.h"

#include <algorithm>
#include <unordered_set>

#include "Foundation/JsonRead.h"

std::vector<NetworkPreset> GlobalPreset::resolve(const std::vector<NetworkPreset>& presets) const {
    std::vector<NetworkPreset> out;
    std::unordered_set<std::string> services;
    for (const auto& memberId : members) {
        const auto found = std::find_if(presets.begin(), presets.end(),
                                        [&](const NetworkPreset& p) { return p.id == memberId; });
        if (found == presets.end()) continue;
        if (services.insert(found->service).second) out.push_back(*found);
    }
    return out;
}

std::optional<NetworkPreset> GlobalPreset::member(std::string_view service,
                                                  const std::vector<NetworkPreset>& presets) const {
    for (auto& preset : resolve(presets))
        if (preset.service == service) return std::move(preset);
    return std::nullopt;
}

void GlobalPreset::setMember(const std::optional<NetworkPreset>& preset, std::string_view service,
                             const std::vector<NetworkPreset>& presets) {
    std::unordered_set<Uuid> ofService;
    for (const auto& p : presets)
        if (p.service == service) ofService.insert(p.id);
    std::erase_if(members, [&](const Uuid& id) { return ofService.contains(id); });
    if (preset) members.push_back(preset->id);
}

void to_json(nlohmann::json& json, const GlobalPreset& global) {
    json = {{"id", global.id}, {"name", global.name}, {"members", global.members}};
    JsonWrite::optional(json, "pingGroup", global.pingGroup);
    JsonWrite::optional(json, "internetService", global.internetService);
}

void from_json(const nlohmann::json& json, GlobalPreset& global) {
    using namespace JsonRead;
    global.id = required<Uuid>(json, "id");
    global.name = required<std::string>(json, "name");
    global.members = required<std::vector<Uuid>>(json, "members");
    global.pingGroup = optional<Uuid>(json, "pingGroup");
    global.internetService = optional<std::string>(json, "internetService");
}
