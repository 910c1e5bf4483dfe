#pragma once
// One network service as the network setup tool lists it, and its current IPv4 setting.
#include <optional>
#include <string>
#include <vector>

#include "Interfaces/LinkState.h"

struct CurrentConfig {
    // How IPv4 is configured. `other` carries the configuration's name ("Off" when none was reported).
    struct Mode {
        enum class Kind { dhcp, manual, other };
        Kind kind = Kind::other;
        std::string text = "Off";  // meaningful for `other` only

        static Mode dhcp() { return {Kind::dhcp, {}}; }
        static Mode manual() { return {Kind::manual, {}}; }
        static Mode other(std::string name) { return {Kind::other, std::move(name)}; }
        bool operator==(const Mode& o) const { return kind == o.kind && (kind != Kind::other || text == o.text); }
    };

    Mode mode;
    std::optional<std::string> ip;
    std::optional<std::string> subnet;
    std::optional<std::string> router;
    std::vector<std::string> dns;

    // "DHCP", "Manual", or the carried name.
    std::string modeLabel() const;

    bool operator==(const CurrentConfig&) const = default;
};

struct ServiceInfo {
    std::string name;
    bool enabled = true;
    std::optional<std::string> device;
    std::optional<std::string> hardwarePort;
    std::optional<CurrentConfig> config;
    std::optional<IfconfigInfo> hardware;

    const std::string& id() const { return name; }
    std::optional<bool> linkActive() const { return hardware ? hardware->linkActive : std::nullopt; }
    LinkState state() const;
    // One line for pickers and lists: the address when connected, the address and " · no DHCP" when
    // self-assigned, "No cable", "Link up · no IP", "Disabled", "Adapter unplugged" ("Parent adapter
    // unplugged" for a VLAN), and for an inactive service "Off" or its configuration mode.
    std::string shortStatus() const;

    bool operator==(const ServiceInfo&) const = default;
};

// Orders services by the sort rank of their link state, lowest first; the order is stable.
std::vector<ServiceInfo> sortedByLinkState(const std::vector<ServiceInfo>& services);
