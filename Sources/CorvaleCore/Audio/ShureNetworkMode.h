#pragma once
// How a ULX-D or Axient Digital receiver uses its two Ethernet ports. Nothing reads the mode directly:
// it is inferred from the settings the receiver reports for its three interfaces, and from whether it
// refuses the query of the secondary Dante interface.
#include <array>
#include <optional>
#include <string_view>

#include "Audio/ShureWirelessNetSettings.h"

class ShureNetworkMode {
public:
    enum Value { switched, redundant, split, splitOrRedundant };
    static constexpr std::array<Value, 4> allCases{switched, redundant, split, splitOrRedundant};

    constexpr ShureNetworkMode(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }
    bool operator==(const ShureNetworkMode&) const = default;

    // The title: "Switched", "Redundant Audio", "Split", "Split or Redundant".
    std::string_view rawValue() const;
    static std::optional<ShureNetworkMode> fromRaw(std::string_view title);
    // What each port carries, one line.
    std::string_view ports() const;
    // Every mode but switched is read from addresses rather than from a refusal.
    bool inferred() const { return m_value != switched; }

    // The mode the settings of the control ("SC"), primary ("D1") and secondary ("D2") interfaces imply;
    // `secondaryRefused` when the receiver answered the D2 query with an error. Nothing when no mode follows.
    static std::optional<ShureNetworkMode> infer(const std::optional<ShureWireless::NetSettings>& control,
                                                 const std::optional<ShureWireless::NetSettings>& primary,
                                                 const std::optional<ShureWireless::NetSettings>& secondary,
                                                 bool secondaryRefused);

private:
    Value m_value;
};
