#include "Audio/ShureWirelessScreen.h"

#include <algorithm>

#include "Audio/ShureWireless.h"
#include "Foundation/IPv4.h"

namespace ShureWireless::Screen {

namespace {

constexpr std::string_view dash = "\u2014";

std::string_view trimSpacesAndTabs(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

Meter meter(const std::optional<double>& stored, const std::optional<std::int64_t>& level, double (*fraction)(std::int64_t),
            std::string_view unit) {
    Meter m;
    if (stored)
        m.fraction = std::clamp(*stored, 0.0, 1.0);
    else if (level)
        m.fraction = fraction(*level);
    if (level) m.value = std::to_string(*level) + std::string(unit);
    return m;
}

}  // namespace

std::string countLine(std::int64_t count) {
    return std::to_string(count) + " receiver" + (count == 1 ? "" : "s");
}

std::vector<FoundEntry> freshFound(const std::vector<FoundEntry>& found, const std::vector<std::string>& savedHosts) {
    std::vector<FoundEntry> fresh;
    for (const auto& entry : found)
        if (std::find(savedHosts.begin(), savedHosts.end(), entry.ip) == savedHosts.end()) fresh.push_back(entry);
    return fresh;
}

std::optional<std::string> addTarget(std::string_view draft) {
    const auto trimmed = trimSpacesAndTabs(draft);
    if (!IPv4::parse(trimmed)) return std::nullopt;
    return std::string(trimmed);
}

SectionHeader sectionHeader(Link link, const std::string& failure, const Receiver& receiver, const std::string& host) {
    SectionHeader h;
    h.model = receiver.model.empty() ? "Receiver" : receiver.model;
    if (!receiver.deviceID.empty()) h.deviceID = receiver.deviceID;
    h.host = host;
    if (!receiver.firmware.empty()) h.firmware = "fw " + receiver.firmware;
    if (link == Link::failed) h.failure = failure;
    h.identifyEnabled = link == Link::connected;
    h.hasNetworkItem = hasNetSettings(receiver.family);
    h.networkEnabled = h.hasNetworkItem && link == Link::connected;
    return h;
}

bool probeKey(Link link, const Receiver& receiver) { return link == Link::connected && hasNetSettings(receiver.family); }

ChannelArea channelArea(Link link, const Receiver& receiver) {
    const int count = receiver.channelCount();
    if (link == Link::connected && count >= 1) return {ChannelArea::Kind::strips, count};
    if (link == Link::connecting) return {ChannelArea::Kind::spinner, 0};
    return {};
}

Channel channelRecord(const Receiver& receiver, int channel) {
    const auto found = receiver.channels.find(channel);
    return found == receiver.channels.end() ? Channel() : found->second;
}

std::string batteryText(std::optional<std::int64_t> minutes, std::optional<std::int64_t> percent) {
    if (minutes) return std::to_string(*minutes / 60) + "h " + std::to_string(*minutes % 60) + "m";
    if (percent) return std::to_string(*percent) + "%";
    return {};
}

std::string gainText(std::optional<std::int64_t> dB) {
    if (!dB) return std::string(dash);
    return (*dB > 0 ? "+" : "") + std::to_string(*dB) + " dB";
}

std::vector<Antenna> antennas(std::string_view status) {
    std::vector<Antenna> out;
    for (std::size_t i = 0; i < status.size() && i < 26; ++i) {
        const char c = status[i];
        out.push_back({char('A' + i), c == 'X' ? Tone::secondary : c == 'R' ? Tone::red : Tone::blue});
    }
    return out;
}

std::optional<std::int64_t> gainStep(std::optional<std::int64_t> dB, int direction) {
    const std::int64_t now = std::clamp<std::int64_t>(dB.value_or(0), minimumGain, maximumGain);
    const std::int64_t next = now + (direction > 0 ? 1 : -1);
    if (next < minimumGain || next > maximumGain) return std::nullopt;
    return next;
}

Strip strip(int channel, const Channel& c, Family family) {
    Strip s;
    s.number = std::to_string(channel);
    s.name = c.name.empty() ? "Channel " + s.number : c.name;
    s.hasTransmitter = c.hasTransmitter();
    s.transmitter = s.hasTransmitter ? *c.txModel : "No transmitter";
    if (s.hasTransmitter) {
        s.txMuted = c.txMuted.value_or(false);
        if (c.batteryBars) {
            s.litSegments = int(std::clamp<std::int64_t>(*c.batteryBars, 0, 5));
            s.batteryLow = *c.batteryBars <= 1;
        }
        s.battery = batteryText(c.batteryMinutes, c.batteryPercent);
    }
    const auto mhz = c.frequencyMHz();
    s.frequency = mhz ? *mhz + " MHz" : std::string(dash);
    if (c.groupChannel && *c.groupChannel != "--,--") s.groupChannel = "G/C " + *c.groupChannel;
    s.interference = c.interference;
    s.encryption = c.encryptionWarning;
    s.rf = meter(c.rfFraction, c.rfDBm, &ShureWireless::rfFraction, " dBm");
    s.audio = meter(c.audioFraction, c.audioDBFS, &ShureWireless::audioFraction, " dBFS");
    if (c.antennas) s.antennas = antennas(*c.antennas);
    s.gain = gainText(c.gainDB);
    s.showsMute = hasMute(family);
    s.muted = c.muted.value_or(false);
    return s;
}

std::string sheetSubtitle(const std::string& model, const std::string& host) {
    return (model.empty() ? std::string("Receiver") : model) + " at " + host;
}

std::optional<ModeBox> modeBox(const std::optional<ShureNetworkMode>& mode) {
    if (!mode) return std::nullopt;
    return ModeBox{std::string(mode->rawValue()), mode->inferred(), std::string(mode->ports())};
}

std::vector<Block> blocks(const std::string& model, const std::map<NetSettings::Interface, NetSettings>& network) {
    std::vector<Block> out;
    for (const auto interface : netInterfaces(model)) {
        Block::Kind kind = Block::Kind::reading;
        if (network.count(interface))
            kind = Block::Kind::editor;
        else if (interface == NetSettings::Interface::danteSecondary)
            kind = Block::Kind::nothing;
        out.push_back({interface, kind});
    }
    return out;
}

bool showsSecondaryNote(const std::string& model, const std::map<NetSettings::Interface, NetSettings>& network) {
    const auto list = netInterfaces(model);
    return std::find(list.begin(), list.end(), NetSettings::Interface::danteSecondary) != list.end() &&
           !network.count(NetSettings::Interface::danteSecondary);
}

std::string readingText(NetSettings::Interface interface) { return "Reading " + std::string(label(interface)) + "\u2026"; }

EditorFields load(const NetSettings& current) {
    return {current.dhcp, current.ip, current.mask, current.gateway.value_or(std::string())};
}

bool changed(const EditorFields& f, const NetSettings& current) {
    if (f.dhcp != current.dhcp) return true;
    if (f.dhcp) return false;
    if (f.ip != current.ip) return true;
    const auto mask = IPv4::normalizeMask(f.mask);
    if (!mask || *mask != current.mask) return true;
    return f.gateway != current.gateway.value_or(std::string());
}

std::string confirmTitle(NetSettings::Interface interface) { return "Change " + std::string(label(interface)) + " settings?"; }

std::string warning(NetSettings::Interface interface, const EditorFields& fields) {
    if (interface != NetSettings::Interface::control)
        return "The receiver reboots to apply Dante network settings. Audio stops until it's back up.";
    if (fields.dhcp)
        return "The receiver will take an address from DHCP and drop this connection. Use Find on Network to "
               "reconnect at its new address.";
    return "The receiver moves to " + fields.ip +
           " straight away. Vantrel reconnects there \u2014 this Mac needs a route to that address.";
}

std::optional<std::string> moveTarget(const EditorFields& fields) {
    if (fields.dhcp) return std::nullopt;
    const auto value = IPv4::parse(fields.ip);
    if (!value) return std::nullopt;
    return IPv4::format(*value);
}

std::optional<std::string> reportedAddress(const std::optional<std::string>& target, const std::string& host, bool sent) {
    if (!sent || !target || *target == host) return std::nullopt;
    return target;
}

std::string_view badgeTitle(ShureNetworkMode mode) {
    switch (mode.value()) {
    case ShureNetworkMode::switched: return "Switched";
    case ShureNetworkMode::redundant: return "Redundant";
    case ShureNetworkMode::split: return "Split";
    case ShureNetworkMode::splitOrRedundant: return "Split or Redundant";
    }
    return {};
}

std::string badgeHelp(ShureNetworkMode mode, const std::optional<NetSettings>& control,
                      const std::optional<NetSettings>& primary, const std::optional<NetSettings>& secondary) {
    std::string help = "Network mode: " + std::string(mode.rawValue());
    if (mode.inferred()) help += " (worked out from its IP settings)";
    help += "\n" + std::string(mode.ports());
    for (const auto* settings : {&control, &primary, &secondary}) {
        if (!*settings) continue;
        const NetSettings& s = **settings;
        help += "\n" + std::string(label(s.interface)) + ": " + s.ip + " / " + s.mask + (s.dhcp ? " (DHCP)" : "");
    }
    help += "\nChange it on the receiver: DEVICE UTILITIES \u25B8 NETWORK \u25B8 CONFIGURATION, then power-cycle.";
    return help;
}

}  // namespace ShureWireless::Screen
