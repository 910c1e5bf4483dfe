#include "Shell/GlobalRowText.h"

GlobalRowText GlobalRowText::make(const GlobalPreset& global, const std::vector<NetworkPreset>& presets,
                                  const std::vector<PingGroup>& pingGroups, bool active) {
    GlobalRowText row;
    row.global = global;
    row.interfaceCount = static_cast<int>(global.resolve(presets).size());
    row.active = active;
    if (global.pingGroup)
        for (const auto& group : pingGroups)
            if (group.id == *global.pingGroup) {
                row.pingListName = group.name;
                break;
            }
    return row;
}

std::string GlobalRowText::title() const { return global.name.empty() ? "Untitled" : global.name; }

std::string GlobalRowText::subtitle(int interfaceCount, const std::optional<std::string>& pingListName) {
    std::string text = interfaceCount == 0 ? std::string("No interfaces")
                                           : std::to_string(interfaceCount) + " interface" + (interfaceCount == 1 ? "" : "s");
    if (pingListName) text += " \u00B7 " + *pingListName;
    return text;
}
