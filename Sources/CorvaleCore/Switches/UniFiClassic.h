#pragma once
// Records read from a UniFi console's classic API ("/stat/sta", "/stat/device", "/rest/networkconf").
// The replies are untyped: numbers may come as texts (see UniFi::num), booleans as 0 or 1, and a value
// of another type counts as absent. Nothing here fails; unusable elements are left out.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace UniFi {

struct LegacyStation {
    std::string mac;  // normalised
    std::optional<std::string> swMAC;
    std::optional<std::int64_t> swPort;
    std::optional<std::string> apMAC;
    bool wired = false;
    bool operator==(const LegacyStation&) const = default;
};

struct LegacyPort {
    std::int64_t idx = 0;
    bool up = false;
    std::optional<std::int64_t> speed;
    bool poeCapable = false;
    bool poeEnabled = false;
    std::optional<double> poeWatts;
    std::optional<std::string> poeClass;
    std::optional<std::string> name;
    bool operator==(const LegacyPort&) const = default;
};

struct LegacyDevice {
    std::string mac;  // normalised
    std::optional<std::string> name;
    std::optional<std::string> model;
    std::vector<LegacyPort> ports;  // reply order
    std::optional<std::string> uplinkMAC;
    std::optional<std::int64_t> uplinkPort;
    bool uplinkWireless = false;
    bool operator==(const LegacyDevice&) const = default;
};

struct LegacyNetwork {
    std::string id;
    std::string name;
    std::optional<std::int64_t> vlan;
    std::optional<std::string> purpose;

    // "Stage · VLAN 20", or the name alone without a VLAN.
    std::string label() const;
    bool operator==(const LegacyNetwork&) const = default;
};

struct ClientNetwork {
    std::string network;
    std::optional<std::int64_t> vlan;
    bool operator==(const ClientNetwork&) const = default;
};

struct PortVLANs {
    struct All {
        bool operator==(const All&) const = default;
    };
    struct None {
        bool operator==(const None&) const = default;
    };
    struct AllExcept {
        std::vector<std::string> networkIDs;
        bool operator==(const AllExcept&) const = default;
    };
    struct Unknown {
        bool operator==(const Unknown&) const = default;
    };
    // Which networks the port carries tagged.
    using Tagged = std::variant<All, None, AllExcept, Unknown>;

    std::optional<std::string> nativeID;
    Tagged tagged = Unknown{};
    std::optional<std::string> voiceID;
    bool operator==(const PortVLANs&) const = default;
};

std::vector<LegacyStation> parseLegacyStations(std::string_view bytes);
std::vector<LegacyDevice> parseLegacyDevices(std::string_view bytes);
std::vector<LegacyNetwork> parseLegacyNetworks(std::string_view bytes);
// Normalised client MAC → its network.
std::unordered_map<std::string, ClientNetwork> parseClientNetworks(std::string_view bytes);
// Normalised switch MAC → port index → VLAN membership.
std::unordered_map<std::string, std::map<std::int64_t, PortVLANs>> parsePortVLANs(std::string_view bytes);

}  // namespace UniFi
