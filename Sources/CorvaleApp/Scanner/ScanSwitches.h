#pragma once
// What the scan window reads of and asks from the three managed-switch services (UniFi, NETGEAR,
// Luminex): their MAC maps, the UniFi site and status, the saved switches, and their refresh, poll and
// power-cycle operations. The application hands the window one over its own services; tests a fake.
#include <QObject>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Scanner/ScanRowMenu.h"
#include "Scanner/SwitchPortLookup.h"

class ScanSwitches : public QObject {
    Q_OBJECT
public:
    struct UniFiState {
        std::optional<std::string> site;  // "<console> › <site>" while a site is selected
        bool hasKey = false;
        bool busy = false;
        bool mapBuilt = false;  // the port map was built at least once
        bool legacyAvailable = false;
        std::optional<std::string> lastAction;
        std::optional<std::string> error;
    };

    using QObject::QObject;

    // The six maps; valid until the next change signal.
    virtual SwitchPortLookup::Maps maps() const = 0;
    virtual UniFiState unifi() const = 0;
    // How long ago the NETGEAR port map was built, on a clock that a wall clock set back or on does not move;
    // none before it was.
    virtual std::optional<std::chrono::milliseconds> netgearMapAge() const = 0;
    virtual std::vector<ScanRowMenu::SavedSwitch> netgearSwitches() const = 0;
    virtual std::vector<ScanRowMenu::SavedSwitch> luminexSwitches() const = 0;

    virtual void unifiConnect() = 0;
    virtual void unifiLoadCurrent() = 0;
    virtual void unifiRefreshPorts() = 0;
    virtual void netgearRefreshAll() = 0;
    virtual void startLuminexPolling() = 0;
    virtual void stopLuminexPolling() = 0;
    virtual void unifiPowerCycle(const std::string& deviceID, const std::string& switchName, long long port) = 0;
    virtual void netgearPowerCycle(const std::string& switchMAC, long long port) = 0;
    virtual void luminexPowerCycle(const std::string& switchMAC, long long port) = 0;

signals:
    // The UniFi site, status or maps changed.
    void unifiChanged();
    void netgearChanged();
    void luminexChanged();
};
