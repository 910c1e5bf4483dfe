#include "Relay/RemoteInterfaceRows.h"

#include "Relay/RemoteInterface.h"

namespace RemoteInterfaceRows {

std::optional<NetworkPreset> activePreset(const std::vector<NetworkPreset>& presets, const std::string& key,
                                          const WindowsRelay::Adapter& adapter) {
    for (const auto& preset : presets)
        if (preset.service == key && RemoteInterface::matches(preset, adapter)) return preset;
    return std::nullopt;
}

std::vector<Section> sections(const std::vector<RemotePC>& pcs, const std::set<std::string>& hidden,
                              const std::vector<NetworkPreset>& presets, bool showHidden) {
    std::vector<Section> out;
    out.reserve(pcs.size());
    for (const auto& pc : pcs) {
        Section section{pc.id, pc.name, pc.state == RemotePC::State::unreachable, {}};
        if (pc.adapters)
            for (const auto& adapter : *pc.adapters) {
                const std::string key = RemoteInterface::key(pc.id, adapter.name);
                const bool isHidden = hidden.contains(key);
                if (isHidden && !showHidden) continue;
                const auto active = activePreset(presets, key, adapter);
                section.rows.push_back({key, adapter.name,
                                        RemoteAdapterRow::subtitle(adapter, active ? std::optional(active->name) : std::nullopt),
                                        RemoteAdapterRow::color(adapter, pc.reachable()), isHidden,
                                        isHidden ? showTitle : hideTitle});
            }
        out.push_back(std::move(section));
    }
    return out;
}

}  // namespace RemoteInterfaceRows
