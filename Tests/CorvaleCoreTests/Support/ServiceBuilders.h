#pragma once
// A network service in a chosen link state, for the rules that read services.
#include <optional>
#include <string>

#include "Interfaces/ServiceInfo.h"

namespace TestServices {

// A manual 10.1.1.5/24 service whose interface details put it in `kind`; `router`, `media` and the
// hardware port as given.
inline ServiceInfo service(std::string name, std::optional<std::string> device, LinkState::Kind kind,
                           std::optional<std::string> router = std::nullopt,
                           std::optional<std::string> media = std::nullopt,
                           std::optional<std::string> port = std::nullopt) {
    ServiceInfo info;
    info.name = std::move(name);
    info.device = std::move(device);
    info.hardwarePort = std::move(port);
    CurrentConfig config;
    config.mode = CurrentConfig::Mode::manual();
    config.ip = "10.1.1.5";
    config.subnet = "255.255.255.0";
    config.router = std::move(router);
    info.config = config;
    IfconfigInfo hardware;
    hardware.present = true;
    hardware.linkActive = true;
    hardware.media = std::move(media);
    switch (kind) {
    case LinkState::Kind::disabled: info.enabled = false; break;
    case LinkState::Kind::adapterMissing: hardware.present = false; break;
    case LinkState::Kind::noLink: hardware.linkActive = false; break;
    case LinkState::Kind::noAddress: break;
    case LinkState::Kind::selfAssigned: hardware.addresses = {"169.254.3.4"}; break;
    case LinkState::Kind::connected: hardware.addresses = {"10.1.1.5"}; break;
    case LinkState::Kind::inactive: info.config->ip.reset(); break;
    }
    if (info.device && kind != LinkState::Kind::inactive) info.hardware = hardware;
    return info;
}

}  // namespace TestServices
