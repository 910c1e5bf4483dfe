#pragma once
// The scan window's view of the model's three switch services (UniFi, NETGEAR, Luminex).
#include "Scanner/ScanSwitches.h"

class AppModel;

class ModelScanSwitches : public ScanSwitches {
    Q_OBJECT
public:
    explicit ModelScanSwitches(AppModel& model, QObject* parent = nullptr);

    SwitchPortLookup::Maps maps() const override;
    UniFiState unifi() const override;
    std::optional<std::chrono::milliseconds> netgearMapAge() const override;
    std::vector<ScanRowMenu::SavedSwitch> netgearSwitches() const override;
    std::vector<ScanRowMenu::SavedSwitch> luminexSwitches() const override;

    void unifiConnect() override;
    void unifiLoadCurrent() override;
    void unifiRefreshPorts() override;
    void netgearRefreshAll() override;
    void startLuminexPolling() override;
    void stopLuminexPolling() override;
    void unifiPowerCycle(const std::string& deviceID, const std::string& switchName, long long port) override;
    void netgearPowerCycle(const std::string& switchMAC, long long port) override;
    void luminexPowerCycle(const std::string& switchMAC, long long port) override;

private:
    AppModel& m_model;
};
