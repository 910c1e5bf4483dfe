#include "Model/PresetCommands.h"

#include <algorithm>

#include "Model/AppModel.h"
#include "Relay/RemoteInterface.h"

namespace PresetCommands {

bool isLive(const AppModel& model, const NetworkPreset& preset) {
    if (RemoteInterface::isRemote(preset.service)) {
        const auto found = model.remoteAdapter(preset.service);
        return found && RemoteInterface::matches(preset, found->adapter);
    }
    const auto info = model.service(preset.service);
    return preset.matches(info ? info->config : std::nullopt);
}

bool applyPreset(AppModel& model, const Uuid& id) {
    if (model.busy()) return false;
    const auto& presets = model.presets();
    const auto it = std::find_if(presets.begin(), presets.end(), [&](const NetworkPreset& p) { return p.id == id; });
    if (it == presets.end()) return false;
    const NetworkPreset preset = *it;  // the model may replace its list while applying
    model.apply(preset);
    return true;
}

bool applyGlobal(AppModel& model, const Uuid& id) {
    if (model.busy()) return false;
    const auto& globals = model.globals();
    const auto it = std::find_if(globals.begin(), globals.end(), [&](const GlobalPreset& g) { return g.id == id; });
    if (it == globals.end() || it->resolve(model.presets()).empty()) return false;
    const GlobalPreset global = *it;
    model.apply(global);
    return true;
}

}  // namespace PresetCommands
