#include "Switches/PortLocation.h"

#include "Foundation/Text.h"

namespace UniFi {

PortLocation PortLocation::wired(std::string switchName, std::string switchMAC, std::int64_t port) {
    PortLocation location;
    location.switchName = std::move(switchName);
    location.switchDeviceID = std::move(switchMAC);
    location.port = port;
    location.wireless = false;
    return location;
}

bool PortLocation::canPowerCycle() const {
    return switchDeviceID.has_value() && port.has_value() && (poeState.has_value() || poeEnabled.value_or(false));
}

std::optional<std::string> PortLocation::poeSummary() const {
    if (poeWatts && *poeWatts > 0) return Text::formatFixed(*poeWatts, 1) + " W";
    if (poeState) {
        if (*poeState == "UP") return "PoE on";
        if (*poeState == "DOWN") return "PoE idle";
        return "PoE " + Text::lowercased(*poeState);
    }
    if (poeEnabled.value_or(false)) return "PoE on";
    return std::nullopt;
}

}  // namespace UniFi

namespace {

// An absent value hashes as a marker that no present value of the field gives.
template <typename T>
void combine(size_t& seed, const std::optional<T>& value) {
    const size_t h = value ? std::hash<T>{}(*value) * 2 + 1 : 0;
    seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

size_t std::hash<UniFi::PortLocation>::operator()(const UniFi::PortLocation& l) const noexcept {
    size_t seed = std::hash<std::string>{}(l.switchName);
    combine(seed, l.switchDeviceID);
    combine(seed, l.port);
    combine(seed, l.portName);
    combine(seed, std::optional<bool>(l.wireless));
    combine(seed, l.up);
    combine(seed, l.speedMbps);
    combine(seed, l.poeState);
    combine(seed, l.poeStandard);
    combine(seed, l.poeEnabled);
    combine(seed, l.poeWatts);
    return seed;
}
