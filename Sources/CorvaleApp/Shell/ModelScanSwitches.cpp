#include "Shell/ModelScanSwitches.h"

#include "Model/AppModel.h"
#include "Switches/LuminexService.h"
#include "Switches/NetgearService.h"
#include "Switches/UniFiService.h"

ModelScanSwitches::ModelScanSwitches(AppModel& model, QObject* parent) : ScanSwitches(parent), m_model(model) {
    connect(model.unifi(), &UniFiService::changed, this, &ScanSwitches::unifiChanged);
    connect(model.netgear(), &NetgearService::changed, this, &ScanSwitches::netgearChanged);
    connect(model.luminex(), &LuminexService::changed, this, &ScanSwitches::luminexChanged);
}

SwitchPortLookup::Maps ModelScanSwitches::maps() const {
    return {&m_model.unifi()->portMap(),  &m_model.netgear()->portMap(), &m_model.luminex()->portMap(),
            &m_model.unifi()->names(),    &m_model.netgear()->names(),   &m_model.luminex()->names()};
}

ScanSwitches::UniFiState ModelScanSwitches::unifi() const {
    const UniFiService& service = *m_model.unifi();
    UniFiState state;
    if (const auto& location = service.current()) state.site = location->console.name + " \u203A " + location->site.name;
    state.hasKey = service.hasKey();
    state.busy = service.busy();
    state.mapBuilt = service.portMapUpdated().has_value();
    state.legacyAvailable = service.legacyAvailable();
    state.lastAction = service.lastAction();
    state.error = service.error();
    return state;
}

std::optional<std::chrono::milliseconds> ModelScanSwitches::netgearMapAge() const { return m_model.netgear()->portMapAge(); }

namespace {
template <class List>
std::vector<ScanRowMenu::SavedSwitch> saved(const List& switches) {
    std::vector<ScanRowMenu::SavedSwitch> out;
    for (const auto& entry : switches) out.push_back({entry.host, entry.mac});
    return out;
}
}  // namespace

std::vector<ScanRowMenu::SavedSwitch> ModelScanSwitches::netgearSwitches() const { return saved(m_model.netgear()->switches()); }
std::vector<ScanRowMenu::SavedSwitch> ModelScanSwitches::luminexSwitches() const { return saved(m_model.luminex()->switches()); }

void ModelScanSwitches::unifiConnect() { m_model.unifi()->connectAccount(); }
void ModelScanSwitches::unifiLoadCurrent() { m_model.unifi()->loadCurrent(); }
void ModelScanSwitches::unifiRefreshPorts() { m_model.unifi()->refreshPorts(); }
void ModelScanSwitches::netgearRefreshAll() { m_model.netgear()->refreshAll(); }
void ModelScanSwitches::startLuminexPolling() { m_model.luminex()->startPolling(); }
void ModelScanSwitches::stopLuminexPolling() { m_model.luminex()->stopPolling(); }

void ModelScanSwitches::unifiPowerCycle(const std::string& deviceID, const std::string& switchName, long long port) {
    m_model.unifi()->powerCycle(deviceID, switchName, port);
}
void ModelScanSwitches::netgearPowerCycle(const std::string& switchMAC, long long port) {
    m_model.netgear()->powerCycle(switchMAC, port);
}
void ModelScanSwitches::luminexPowerCycle(const std::string& switchMAC, long long port) {
    m_model.luminex()->powerCycle(switchMAC, port);
}
