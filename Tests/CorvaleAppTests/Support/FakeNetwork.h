#pragma once
// Network services made by hand, for model tests that need link states the simulated Mac cannot show
// (a link without an interface address while the settings hold one, a service without a device, …).
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Model/AppModel.h"
#include "Interfaces/NetworkReader.h"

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

// The network the model reads on each refresh, in place of the simulated Mac's, for rules that need
// services the stand-in cannot show, or a read that lags behind a change. Until a state is set, the
// simulated Mac is read.
class FakeNetwork {
public:
    // Served to every refresh from now on; with `once`, to the next refresh only.
    void set(NetworkReader::Snapshot snapshot, bool once = false) {
        std::lock_guard lock(m_mutex);
        m_snapshot = std::move(snapshot);
        m_once = once;
    }
    void setServices(std::vector<ServiceInfo> services) {
        NetworkReader::Snapshot snapshot;
        snapshot.services = std::move(services);
        set(std::move(snapshot));
    }

    // For AppModel::Environment::readSnapshot. The reader holds the network, so it may outlive the test's
    // handle while a refresh is still reading.
    static std::function<NetworkReader::Snapshot()> reader(const std::shared_ptr<FakeNetwork>& network) {
        return [network] {
            {
                std::lock_guard lock(network->m_mutex);
                if (network->m_snapshot) {
                    NetworkReader::Snapshot served = *network->m_snapshot;
                    if (network->m_once) network->m_snapshot.reset();
                    return served;
                }
            }
            return NetworkReader::snapshot();
        };
    }
    static void install(AppModel::Environment& env, const std::shared_ptr<FakeNetwork>& network) {
        env.readSnapshot = reader(network);
    }

    // A service as the reader publishes it, linked with an address; `present` false for an adapter that is
    // not plugged in.
    static ServiceInfo service(const std::string& name, std::optional<std::string> device,
                               std::optional<std::string> hardwarePort = std::nullopt, bool present = true) {
        ServiceInfo info;
        info.name = name;
        info.device = std::move(device);
        info.hardwarePort = std::move(hardwarePort);
        if (info.device) {
            IfconfigInfo hardware;
            hardware.present = present;
            if (present) {
                hardware.linkActive = true;
                hardware.addresses = {"10.0.0.2"};
            }
            info.hardware = hardware;
        }
        return info;
    }

private:
    std::mutex m_mutex;
    std::optional<NetworkReader::Snapshot> m_snapshot;
    bool m_once = false;
};
