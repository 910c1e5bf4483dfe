#include "Audio/ShureNetworkMode.h"

#include "Foundation/IPv4.h"

std::string_view ShureNetworkMode::rawValue() const {
    switch (m_value) {
    case switched: return "Switched";
    case redundant: return "Redundant Audio";
    case split: return "Split";
    case splitOrRedundant: return "Split or Redundant";
    }
    return {};
}

std::optional<ShureNetworkMode> ShureNetworkMode::fromRaw(std::string_view title) {
    for (Value v : allCases)
        if (ShureNetworkMode(v).rawValue() == title) return ShureNetworkMode(v);
    return std::nullopt;
}

std::string_view ShureNetworkMode::ports() const {
    switch (m_value) {
    case switched: return "Both ports carry Shure Control and Dante";
    case redundant: return "Primary: Shure Control + Dante \u00B7 Secondary: backup Dante";
    case split: return "Primary: Shure Control \u00B7 Secondary: Dante";
    case splitOrRedundant: return "Secondary port is in use";
    }
    return {};
}

std::optional<ShureNetworkMode> ShureNetworkMode::infer(const std::optional<ShureWireless::NetSettings>& control,
                                                        const std::optional<ShureWireless::NetSettings>& primary,
                                                        const std::optional<ShureWireless::NetSettings>& secondary,
                                                        bool secondaryRefused) {
    if (secondaryRefused) return switched;
    if (!secondary) return std::nullopt;
    if (secondary->ip == "0.0.0.0") return switched;
    if (!control || !primary) return splitOrRedundant;
    if (control->ip == "0.0.0.0" || primary->ip == "0.0.0.0") return splitOrRedundant;
    // Only the control interface's mask counts.
    const auto mask = IPv4::normalizeMask(control->mask);
    if (!mask) return splitOrRedundant;
    const auto a = IPv4::parse(control->ip);
    const auto b = IPv4::parse(primary->ip);
    if (!a || !b) return split;
    const auto m = IPv4::parse(*mask);
    if (!m) return split;
    return (*a & *m) == (*b & *m) ? redundant : split;
}
