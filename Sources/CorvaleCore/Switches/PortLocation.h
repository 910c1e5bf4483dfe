#pragma once
// Where a MAC address is learnt on a managed switch: the value of the MAC-to-port maps of the UniFi,
// NETGEAR and Luminex switch services, read by the subnet scanner.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace UniFi {

struct PortLocation {
    std::string switchName;
    std::optional<std::string> switchDeviceID;
    std::optional<std::int64_t> port;
    std::optional<std::string> portName;
    bool wireless = false;
    std::optional<bool> up;
    std::optional<std::int64_t> speedMbps;
    std::optional<std::string> poeState;  // "UP", "DOWN", "LIMITED" or what the switch reports
    std::optional<std::string> poeStandard;
    std::optional<bool> poeEnabled;
    std::optional<double> poeWatts;

    // A port of a wired switch, before the port's own details: the switch's name and MAC, the port number.
    static PortLocation wired(std::string switchName, std::string switchMAC, std::int64_t port);

    // A PoE power-cycle needs the managing system's device id, a port, and a sign of PoE on the port.
    bool canPowerCycle() const;
    // "12.3 W" when power is drawn, else the PoE state in words, else "PoE on" when enabled.
    std::optional<std::string> poeSummary() const;

    bool operator==(const PortLocation&) const = default;
};

}  // namespace UniFi

template <>
struct std::hash<UniFi::PortLocation> {
    size_t operator()(const UniFi::PortLocation& location) const noexcept;
};
