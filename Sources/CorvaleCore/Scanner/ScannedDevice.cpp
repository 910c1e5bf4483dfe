#include "Scanner/ScannedDevice.h"

ScannedDevice::ScannedDevice(std::string ip, std::optional<std::string> mac, std::optional<std::string> vendor,
                             std::optional<double> pingMs, std::optional<int> webPort, Time now, Steady steadyNow)
    : ip(std::move(ip)), mac(std::move(mac)), vendor(std::move(vendor)), pingMs(pingMs), webPort(webPort),
      firstSeen(now), lastSeen(now), lastSeenSteady(steadyNow) {}

std::size_t std::hash<ScannedDevice>::operator()(const ScannedDevice& d) const noexcept {
    std::size_t h = std::hash<std::string>()(d.ip);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    const auto optional = [&](const auto& value) {
        using T = typename std::decay_t<decltype(value)>::value_type;
        mix(value ? std::hash<T>()(*value) : 0x5bd1e995u);
    };
    optional(d.mac);
    optional(d.vendor);
    // A reply time of 0 and of -0 compare equal, so they must hash alike.
    mix(d.pingMs ? std::hash<double>()(*d.pingMs == 0 ? 0.0 : *d.pingMs) : 0x5bd1e995u);
    optional(d.webPort);
    mix(d.controls.size());
    for (const auto& match : d.controls) mix(std::hash<ControlMatch>()(match));
    mix(std::size_t(d.firstSeen.time_since_epoch().count()));
    mix(std::size_t(d.lastSeen.time_since_epoch().count()));
    mix(std::size_t(d.lastSeenSteady.time_since_epoch().count()));
    mix(std::size_t(d.isNew) | std::size_t(d.offline) << 1 | std::size_t(d.everPinged) << 2);
    return h;
}
