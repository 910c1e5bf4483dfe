#pragma once
// Small library records for the model's tests: each call gives a record with a fresh identifier.
#include <string>

#include "Console/Console.h"
#include "Library/GlobalPreset.h"
#include "Library/NetworkPreset.h"
#include "Ping/Ping.h"
#include "Interfaces/VLAN.h"

// A manual preset for `service`.
inline NetworkPreset manualPreset(const std::string& service, const std::string& name, const std::string& ip,
                                  const std::string& subnet = "255.255.255.0", const std::string& router = "") {
    NetworkPreset preset;
    preset.id = Uuid::random();
    preset.name = name;
    preset.service = service;
    preset.mode = NetworkPreset::Mode::manual;
    preset.ip = ip;
    preset.subnet = subnet;
    preset.router = router;
    return preset;
}

// A DHCP preset for `service`.
inline NetworkPreset dhcpPreset(const std::string& service, const std::string& name,
                                std::vector<std::string> dns = {}) {
    NetworkPreset preset;
    preset.id = Uuid::random();
    preset.name = name;
    preset.service = service;
    preset.mode = NetworkPreset::Mode::dhcp;
    preset.subnet = "255.255.255.0";
    preset.dns = std::move(dns);
    return preset;
}

namespace Samples {

inline NetworkPreset preset(const std::string& name, const std::string& service = "Ethernet",
                            const std::string& ip = "10.0.0.10") {
    return manualPreset(service, name, ip);
}

inline GlobalPreset global(const std::string& name, std::vector<Uuid> members = {},
                           std::optional<Uuid> pingGroup = std::nullopt) {
    return GlobalPreset{Uuid::random(), name, std::move(members), pingGroup, std::nullopt};
}

inline PingTarget target(const std::string& name, const std::string& host) {
    return PingTarget{Uuid::random(), name, host};
}

inline PingGroup pingGroup(const std::string& name, std::vector<PingTarget> targets = {}) {
    return PingGroup{Uuid::random(), name, std::move(targets)};
}

inline PlannedVLAN plan(const std::string& name, std::int64_t tag) {
    return PlannedVLAN{Uuid::random(), name, tag, std::nullopt};
}

inline ConsoleDevice consoleDevice(const std::string& name, const std::string& host) {
    ConsoleDevice device;
    device.id = Uuid::random();
    device.name = name;
    device.host = host;
    device.port = 23;
    device.transport = ConsoleDevice::Transport::telnet;
    return device;
}

}  // namespace Samples
