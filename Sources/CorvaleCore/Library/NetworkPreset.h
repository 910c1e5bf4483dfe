#pragma once
// One saved IPv4 setting for one network service: DHCP, or a manual address, mask and router, with
// an optional list of DNS servers. Texts are kept exactly as typed; validation and matching read
// them leniently (trimmed, masks normalised) without ever rewriting them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/RawEnum.h"
#include "Interfaces/ServiceInfo.h"
#include "Foundation/Uuid.h"

struct NetworkPreset {
    enum class Mode { dhcp, manual };

    Uuid id;
    std::string name;
    std::string service;  // a service name, or the interface key of a remote adapter
    Mode mode = Mode::dhcp;
    std::string ip;
    std::string subnet;  // dotted, or a prefix length with or without "/"
    std::string router;  // empty or blank: no router
    std::vector<std::string> dns;

    // Messages that block applying the preset, in a fixed order.
    std::vector<std::string> errors() const;
    // At most one: the router lies outside the preset's subnet.
    std::vector<std::string> warnings() const;
    bool isValid() const { return errors().empty(); }
    // "DHCP", or e.g. "192.168.1.20/24 · gw 192.168.1.1".
    std::string summary() const;
    // Whether the service's current configuration is this preset.
    bool matches(const std::optional<CurrentConfig>& config) const;
    std::optional<std::string> normalizedSubnet() const;

    bool operator==(const NetworkPreset&) const = default;
};

template <>
struct RawValues<NetworkPreset::Mode> {
    static constexpr std::array table{
        std::pair{NetworkPreset::Mode::dhcp, std::string_view("dhcp")},
        std::pair{NetworkPreset::Mode::manual, std::string_view("manual")},
    };
};

// A typed list of DNS servers: split at commas and any white space or line break, empty pieces dropped,
// the pieces not validated.
std::vector<std::string> parseDNSList(std::string_view text);

void to_json(nlohmann::json& json, const NetworkPreset& preset);
void from_json(const nlohmann::json& json, NetworkPreset& preset);
