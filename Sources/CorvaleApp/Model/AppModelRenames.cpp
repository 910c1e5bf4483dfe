// Following interfaces that the system renamed: their presets, the internet service of global presets and
// the hidden flag move to the new name.
#include "Model/AppModel.h"
#include "Model/Internal/LibraryStore.h"
#include "Model/Internal/NetworkState.h"
#include "Foundation/RenameTracker.h"
#include "Foundation/Text.h"

void AppModel::followRenames(const std::vector<ServiceInfo>& services) {
    RenameTracker::NameMap current;
    for (const auto& service : services)
        if (service.device) current.emplace(service.name, *service.device);  // the first of a name wins
    const auto renames = RenameTracker::renames(m_network->knownDevices(), current);
    if (!renames.empty()) moveInterfaceData(renames, true);
    m_network->setKnownDevices(RenameTracker::remembered(m_network->knownDevices(), current, renames));
}

// A deleted interface must not be taken for the old name of the next one that reuses its device.
void AppModel::forgetKnownDevice(const std::string& name) {
    auto known = m_network->knownDevices();
    if (known.erase(name) == 0) return;
    m_network->setKnownDevices(std::move(known));
}

void AppModel::moveInterfaceData(const std::map<std::string, std::string>& renames, bool announce) {
    for (size_t i = 0; i < m_library->presets().size(); ++i) {
        const auto it = renames.find(m_library->presets()[i].service);
        if (it == renames.end()) continue;
        auto presets = m_library->presets();
        presets[i].service = it->second;
        setPresets(std::move(presets));
    }
    for (size_t i = 0; i < m_library->globals().size(); ++i) {
        if (!m_library->globals()[i].internetService) continue;
        const auto it = renames.find(*m_library->globals()[i].internetService);
        if (it == renames.end()) continue;
        auto globals = m_library->globals();
        globals[i].internetService = it->second;
        setGlobals(std::move(globals));
    }
    if (!m_hiddenServices.empty()) {
        bool changed = false;
        for (const auto& [from, to] : renames) {
            if (m_hiddenServices.erase(from)) {
                m_hiddenServices.insert(to);
                changed = true;
            }
        }
        if (changed) emit hiddenServicesChanged();
    }
    writeHiddenServices();
    if (!announce || renames.empty()) return;
    if (renames.size() == 1) {
        const auto& [from, to] = *renames.begin();
        flash("“" + displayName(from) + "” is now “" + displayName(to) + "” — its presets moved with it.");
    } else {
        flash(Text::formatInt(static_cast<long long>(renames.size())) +
              " interfaces were renamed — their presets moved with them.");
    }
}
