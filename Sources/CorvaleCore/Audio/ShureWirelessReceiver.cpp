#include "Audio/ShureWirelessReceiver.h"

#include <algorithm>

#include "Foundation/Text.h"

namespace ShureWireless {

namespace {

// value − offset, or nothing when the value is missing or the result does not fit.
std::optional<std::int64_t> minus(std::optional<std::int64_t> value, std::int64_t offset) {
    std::int64_t out = 0;
    if (!value || __builtin_sub_overflow(*value, offset, &out)) return std::nullopt;
    return out;
}

std::optional<std::int64_t> below(std::optional<std::int64_t> value, std::int64_t limit) {
    if (value && *value < limit) return value;
    return std::nullopt;
}

std::optional<double> fraction(std::optional<std::int64_t> value, double full) {
    if (!value) return std::nullopt;
    return std::min(double(*value) / full, 1.0);
}

std::optional<std::int64_t> fieldNumber(const Message& m, std::size_t i) {
    if (i >= m.fields.size()) return std::nullopt;
    return readField(m.fields[i]);
}

std::optional<std::string> fieldText(const Message& m, std::size_t i) {
    if (i >= m.fields.size()) return std::nullopt;
    return m.fields[i];
}

std::string withoutSpaces(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

void applySample(Family family, Channel& c, const Message& m) {
    switch (family) {
    case Family::ulxd:
        c.antennas = fieldText(m, 0);
        c.rfDBm = minus(fieldNumber(m, 1), 128);
        c.audioDBFS = minus(fieldNumber(m, 2), 50);
        break;
    case Family::qlxd:
        c.antennas = fieldText(m, 0);
        c.rfFraction = fraction(fieldNumber(m, 1), 115);
        c.audioFraction = fraction(fieldNumber(m, 2), 50);
        break;
    case Family::slxd:
        c.audioDBFS = minus(fieldNumber(m, 1), 120);
        c.rfDBm = minus(fieldNumber(m, 2), 120);
        break;
    case Family::axient: {
        c.audioDBFS = minus(fieldNumber(m, 3), 120);
        c.antennas = fieldText(m, 4);
        // One RF level per antenna, every second field from position 6.
        std::optional<std::int64_t> highest;
        for (std::size_t i = 6; i < m.fields.size(); i += 2)
            if (const auto level = readField(m.fields[i]); level && (!highest || *level > *highest)) highest = level;
        c.rfDBm = minus(highest, 120);
        break;
    }
    case Family::other:
        break;
    }
}

void applyChannelKey(Family family, Channel& c, const Message& m) {
    const std::string& key = m.key;
    const std::string& value = m.value;
    const auto number = [&] { return readInteger(value); };
    if (key == "CHAN_NAME") {
        c.name = value;
    } else if (key == "METER_RATE") {
        c.meterRateMS = number();
    } else if (key == "AUDIO_GAIN") {
        c.gainDB = minus(number(), 18);
    } else if (key == "AUDIO_MUTE") {
        c.muted = value == "ON";
    } else if (key == "FREQUENCY") {
        c.frequencyKHz = number();
    } else if (key == "GROUP_CHAN" || key == "GROUP_CHANNEL") {
        c.groupChannel = withoutSpaces(value);
    } else if (key == "TX_TYPE" || key == "TX_MODEL") {
        c.txModel = value;
    } else if (key == "BATT_BARS" || key == "TX_BATT_BARS") {
        c.batteryBars = below(number(), 6);
    } else if (key == "BATT_RUN_TIME" || key == "TX_BATT_MINS") {
        c.batteryMinutes = below(number(), 65533);
    } else if (key == "BATT_CHARGE" || key == "TX_BATT_CHARGE_PERCENT") {
        c.batteryPercent = below(number(), 101);
    } else if (key == "TX_MUTE_STATUS") {
        c.txMuted = value == "ON" ? std::optional(true) : value == "OFF" ? std::optional(false) : std::nullopt;
    } else if (key == "TX_MUTE_MODE_STATUS") {
        c.txMuted = value == "MUTE" ? std::optional(true) : value == "ON" ? std::optional(false) : std::nullopt;
    } else if (key == "RF_INT_DET") {
        c.interference = value == "CRITICAL";
    } else if (key == "INTERFERENCE_STATUS") {
        c.interference = value == "DETECTED";
    } else if (key == "ENCRYPTION_WARNING") {
        c.encryptionWarning = value == "ON";
    } else if (key == "RF_ANTENNA" || key == "ANTENNA_STATUS") {
        c.antennas = value;
    } else if (key == "RX_RF_LVL") {
        c.rfDBm = minus(number(), 128);
    } else if (key == "RSSI") {
        // Keeps the strongest level reported, so each stronger report raises it.
        if (m.fields.empty()) return;
        if (const auto level = minus(readField(m.fields.back()), 120))
            c.rfDBm = std::max(c.rfDBm.value_or(-120), *level);
    } else if (key == "AUDIO_LVL") {
        if (family == Family::qlxd)
            c.audioFraction = fraction(number(), 50);
        else
            c.audioDBFS = minus(number(), 50);
    } else if (key == "AUDIO_LEVEL_RMS") {
        c.audioDBFS = minus(number(), 120);
    }
}

}  // namespace

Family familyOf(std::string_view model) {
    const std::string upper = Text::uppercasedUnicode(model);
    if (upper.starts_with("ULXD")) return Family::ulxd;
    if (upper.starts_with("QLXD")) return Family::qlxd;
    if (upper.starts_with("SLXD")) return Family::slxd;
    if (upper.starts_with("AD4")) return Family::axient;
    return Family::other;
}

bool isWirelessReceiver(Family family) { return family != Family::other; }
bool hasNetSettings(Family family) { return family == Family::ulxd || family == Family::axient; }
bool hasMute(Family family) { return hasNetSettings(family); }

bool Channel::hasTransmitter() const { return txModel && *txModel != "UNKN" && *txModel != "UNKNOWN"; }

std::optional<std::string> Channel::frequencyMHz() const {
    if (!frequencyKHz) return std::nullopt;
    return Text::formatFixed(double(*frequencyKHz) / 1000.0, 3);
}

void Receiver::apply(const Message& m) {
    if (!m.channel || *m.channel == 0) {
        if (m.key == "MODEL") {
            model = m.value;
            family = familyOf(model);
        } else if (m.key == "DEVICE_ID") {
            deviceID = m.value;
        } else if (m.key == "FW_VER") {
            firmware = m.value;
        } else if (m.key == "NET_SETTINGS") {
            if (auto settings = NetSettings::fromFields(m.fields)) network[settings->interface] = std::move(*settings);
        }
        return;
    }
    if (*m.channel < 0) return;
    Channel& c = channels[*m.channel];
    if (m.kind == "SAMPLE")
        applySample(family, c, m);
    else
        applyChannelKey(family, c, m);
}

int Receiver::channelCount() const {
    const std::string upper = Text::uppercasedUnicode(model);
    for (const char* four : {"ULXD4Q", "AD4Q", "SLXD4Q"})
        if (upper.starts_with(four)) return 4;
    for (const char* two : {"ULXD4D", "AD4D", "SLXD4D"})
        if (upper.starts_with(two)) return 2;
    const std::optional<int> highest = channels.empty() ? std::nullopt : std::optional(channels.rbegin()->first);
    if (model.empty()) return highest.value_or(0);
    return !highest || *highest < 2 ? 1 : *highest;
}

}  // namespace ShureWireless
