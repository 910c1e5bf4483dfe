#pragma once
// A network state that a test hands to the model's refresh in place of the simulated Mac's, for rules that
// need services the stand-in cannot show (shared devices, odd labels), or a read that lags behind a change.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "NetworkReader.h"
#include "ServiceInfo.h"

class ScriptedNetwork {
public:
    // Served to every refresh from now on; with `once`, to the next refresh only.
    void set(NetworkReader::Snapshot snapshot, bool once = false) {
        std::lock_guard lock(mutex_);
        snapshot_ = std::move(snapshot);
        once_ = once;
    }

    // For AppModel::Environment::readSnapshot. Without a set snapshot the simulated Mac is read. The
    // returned reader holds the state, so it may outlive this object while a refresh is still reading.
    static std::function<NetworkReader::Snapshot()> reader(const std::shared_ptr<ScriptedNetwork>& network) {
        return [network] {
            {
                std::lock_guard lock(network->mutex_);
                if (network->snapshot_) {
                    NetworkReader::Snapshot served = *network->snapshot_;
                    if (network->once_) network->snapshot_.reset();
                    return served;
                }
            }
            return NetworkReader::snapshot();
        };
    }

    // A service as the reader publishes it; `present` false for an adapter that is not plugged in.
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
    std::mutex mutex_;
    std::optional<NetworkReader::Snapshot> snapshot_;
    bool once_ = false;
};
