#pragma once
// Network services made by hand, for model tests that need link states the simulated Mac cannot show
// (a link without an interface address while the settings hold one, a service without a device, …).
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "AppModel.h"
#include "NetworkReader.h"

// One service in the given link state, with manual settings `ip`/`mask` (either may be absent).
inline ServiceInfo fakeService(const std::string& name, const std::optional<std::string>& device, LinkState::Kind kind,
                               const std::optional<std::string>& ip, const std::optional<std::string>& mask) {
    ServiceInfo service;
    service.name = name;
    service.device = device;
    service.hardwarePort = name;
    CurrentConfig config;
    config.mode = CurrentConfig::Mode::manual();
    config.ip = ip;
    config.subnet = mask;
    service.config = config;
    IfconfigInfo hardware;
    hardware.present = true;
    hardware.linkActive = true;
    switch (kind) {
    case LinkState::Kind::disabled: service.enabled = false; break;
    case LinkState::Kind::adapterMissing: hardware.present = false; break;
    case LinkState::Kind::noLink: hardware.linkActive = false; break;
    case LinkState::Kind::noAddress: break;
    case LinkState::Kind::selfAssigned: hardware.addresses = {"169.254.20.7"}; break;
    case LinkState::Kind::connected: hardware.addresses = {ip.value_or("10.1.1.1")}; break;
    case LinkState::Kind::inactive: break;
    }
    // Without a device the state follows the settings alone.
    if (device && kind != LinkState::Kind::inactive) service.hardware = hardware;
    return service;
}

// The network the model reads on each refresh; tests change it between refreshes.
class FakeNetwork {
public:
    void setServices(std::vector<ServiceInfo> services) {
        std::lock_guard lock(mutex_);
        snapshot_.services = std::move(services);
    }
    NetworkReader::Snapshot snapshot() const {
        std::lock_guard lock(mutex_);
        return snapshot_;
    }
    // Makes `env` read this network instead of the simulated Mac's tools.
    static void install(AppModel::Environment& env, const std::shared_ptr<FakeNetwork>& network) {
        env.readSnapshot = [network] { return network->snapshot(); };
    }

private:
    mutable std::mutex mutex_;
    NetworkReader::Snapshot snapshot_;
};
