#pragma once
// What the program knows of one Shure wireless receiver (ULX-D, QLX-D, SLX-D, Axient Digital), learnt
// from its replies. The four families report the same facts in different words and units; apply() maps
// each reply key onto one vocabulary: dBFS for audio, dBm for RF, or meter fractions where a family
// reports scaled levels.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Audio/ShureWirelessMessage.h"
#include "Audio/ShureWirelessNetSettings.h"
#include "Foundation/RawEnum.h"

namespace ShureWireless {

enum class Family { ulxd, qlxd, slxd, axient, other };

// By the upper-cased model's prefix: "ULXD", "QLXD", "SLXD", "AD4"; anything else (also "") is other.
Family familyOf(std::string_view model);
bool isWirelessReceiver(Family family);
// ULX-D and Axient Digital answer network-settings queries and have a receiver audio mute.
bool hasNetSettings(Family family);
bool hasMute(Family family);

struct Channel {
    std::string name;
    std::optional<std::int64_t> gainDB;          // the raw gain minus 18
    std::optional<bool> muted;
    std::optional<std::int64_t> frequencyKHz;
    std::optional<std::string> groupChannel;     // without spaces
    std::optional<std::string> txModel;
    std::optional<std::int64_t> batteryBars;     // below 6
    std::optional<std::int64_t> batteryMinutes;  // below 65,533
    std::optional<std::int64_t> batteryPercent;  // below 101
    std::optional<bool> txMuted;
    bool interference = false;
    bool encryptionWarning = false;
    std::optional<std::string> antennas;
    std::optional<std::int64_t> rfDBm;
    std::optional<std::int64_t> audioDBFS;
    std::optional<double> rfFraction;            // QLX-D only
    std::optional<double> audioFraction;         // QLX-D only
    std::optional<std::int64_t> meterRateMS;
    bool operator==(const Channel&) const = default;

    // A transmitter is known and not reported as unknown ("UNKN", "UNKNOWN").
    bool hasTransmitter() const;
    // The frequency in MHz with three decimals ("470.125"); absent without a frequency.
    std::optional<std::string> frequencyMHz() const;
};

struct Receiver {
    std::string model;
    std::string deviceID;
    std::string firmware;
    Family family = Family::other;
    std::map<int, Channel> channels;  // every channel number (1 or more) seen in a reply
    std::map<NetSettings::Interface, NetSettings> network;
    bool operator==(const Receiver&) const = default;

    // Changes the receiver from one reply. A key it does not know changes no field, but a channel reply
    // still creates its channel. A number whose result does not fit is unreadable, as "---" is.
    void apply(const Message& message);
    // How many channel strips to show: 4 or 2 by the model's name, otherwise the highest channel seen
    // (at least 1 once the model is known).
    int channelCount() const;
};

}  // namespace ShureWireless

template <>
struct RawValues<ShureWireless::Family> {
    using F = ShureWireless::Family;
    static constexpr std::array<std::pair<F, std::string_view>, 5> table{{{F::ulxd, "ULX-D"},
                                                                          {F::qlxd, "QLX-D"},
                                                                          {F::slxd, "SLX-D"},
                                                                          {F::axient, "Axient Digital"},
                                                                          {F::other, "Shure"}}};
};
