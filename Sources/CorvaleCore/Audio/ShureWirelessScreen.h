#pragma once
// What the Shure wireless screen shows, as values: the count line and the found card, the receiver
// section's header and channel area, each channel strip's texts and meters, the network settings
// sheet's blocks, its editors' rules and its warnings, and the network-mode badge. The widgets only draw
// these and send the builders' commands.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Audio/ShureNetworkMode.h"
#include "Audio/ShureWirelessNetSettings.h"
#include "Audio/ShureWirelessReceiver.h"

namespace ShureWireless::Screen {

inline constexpr std::string_view symbol = "antenna.radiowaves.left.and.right";
inline constexpr std::string_view emptyMessage = "Add a receiver by IP address, or find the Shure receivers on your network.";
inline constexpr std::string_view emptyFootnote =
    "Works with ULX-D, QLX-D, SLX-D and Axient Digital (TCP 2202 command strings).";
inline constexpr std::string_view searchHelp =
    "Asks every Shure device this Mac knows about (from the ARP table) for its model. Run a network scan first to "
    "find more.";

// "0 receivers", "1 receiver", "2 receivers".
std::string countLine(std::int64_t count);

struct FoundEntry {
    std::string ip;
    std::string model;
    bool operator==(const FoundEntry&) const = default;
};
// The found entries, in order, whose address is not exactly the host of a saved receiver.
std::vector<FoundEntry> freshFound(const std::vector<FoundEntry>& found, const std::vector<std::string>& savedHosts);
// The address the field adds: the text without spaces and tabs at both ends, when it is an IPv4 address.
std::optional<std::string> addTarget(std::string_view draft);

// ---- Receiver section ----------------------------------------------------------------------------
enum class Link { connecting, connected, failed };

struct SectionHeader {
    std::string model;                    // "Receiver" while the model is unknown
    std::optional<std::string> deviceID;
    std::string host;
    std::optional<std::string> firmware;  // "fw 2.4.15"
    std::optional<std::string> failure;   // the failed link's message
    bool identifyEnabled = false;
    bool hasNetworkItem = false;          // "Network Settings…" and its divider
    bool networkEnabled = false;
    bool operator==(const SectionHeader&) const = default;
};
SectionHeader sectionHeader(Link link, const std::string& failure, const Receiver& receiver, const std::string& host);

// The section probes the receiver's network mode whenever this turns true.
bool probeKey(Link link, const Receiver& receiver);

struct ChannelArea {
    enum class Kind { nothing, spinner, strips };
    Kind kind = Kind::nothing;
    int count = 0;
    bool operator==(const ChannelArea&) const = default;
};
ChannelArea channelArea(Link link, const Receiver& receiver);
// The receiver's record of a channel, or an empty one.
Channel channelRecord(const Receiver& receiver, int channel);

// ---- Channel strip -------------------------------------------------------------------------------
enum class Tone { secondary, red, blue, green, orange };

struct Meter {
    std::optional<double> fraction;  // 0…1; none draws an empty bar
    std::string value;               // "-62 dBm", empty when the level is unknown
    bool operator==(const Meter&) const = default;
};

struct Antenna {
    char letter = 'A';
    Tone tone = Tone::blue;
    bool operator==(const Antenna&) const = default;
};

struct Strip {
    std::string number;               // "3"
    std::string name;                 // the channel's name, or "Channel 3"
    bool hasTransmitter = false;
    std::string transmitter;          // the transmitter model, or "No transmitter"
    bool txMuted = false;
    std::optional<int> litSegments;   // of five; none: no gauge
    bool batteryLow = false;          // lit segments red
    std::string battery;              // "2h 5m", "80%" or empty
    std::string frequency;            // "518.125 MHz" or "—"
    std::optional<std::string> groupChannel;  // "G/C 1,01"
    bool interference = false;
    bool encryption = false;
    Meter rf;
    Meter audio;
    std::vector<Antenna> antennas;
    std::string gain;                 // "+6 dB", "0 dB", "-12 dB" or "—"
    bool showsMute = false;
    bool muted = false;               // the red border and the mute toggle
    bool operator==(const Strip&) const = default;
};
Strip strip(int channel, const Channel& record, Family family);

// "2h 5m" from minutes, else "80%", else empty.
std::string batteryText(std::optional<std::int64_t> minutes, std::optional<std::int64_t> percent);
std::string gainText(std::optional<std::int64_t> dB);
// One letter per character (A to Z: the first 26), coloured by the character: grey for "X", red for "R".
std::vector<Antenna> antennas(std::string_view status);

inline constexpr int minimumGain = -18;
inline constexpr int maximumGain = 42;
// The gain one step up or down sends; an absent gain counts as 0. None at the end of the range.
std::optional<std::int64_t> gainStep(std::optional<std::int64_t> dB, int direction);

// ---- Network settings sheet ----------------------------------------------------------------------
inline constexpr std::string_view modeNote =
    "Shure has no remote command for the mode \u2014 change it on the receiver (DEVICE UTILITIES \u25B8 NETWORK "
    "\u25B8 CONFIGURATION), then power-cycle it. Set every receiver on the network to the same mode.";
inline constexpr std::string_view secondaryNote =
    "Dante Secondary only appears when the receiver's network mode is Split or Redundant.";
inline constexpr std::string_view dhcpNote = "Currently assigned by DHCP.";

// "ULXD4D at 10.0.0.5", "Receiver at 10.0.0.5".
std::string sheetSubtitle(const std::string& model, const std::string& host);

struct ModeBox {
    std::string title;  // "Redundant Audio"
    bool inferred = false;
    std::string ports;
    bool operator==(const ModeBox&) const = default;
};
std::optional<ModeBox> modeBox(const std::optional<ShureNetworkMode>& mode);

struct Block {
    enum class Kind { editor, reading, nothing };
    NetSettings::Interface interface = NetSettings::Interface::control;
    Kind kind = Kind::nothing;
    bool operator==(const Block&) const = default;
};
// One block per interface of the model: an editor where settings are known, a "Reading …" row where they
// are not, nothing for an unknown secondary.
std::vector<Block> blocks(const std::string& model, const std::map<NetSettings::Interface, NetSettings>& network);
bool showsSecondaryNote(const std::string& model, const std::map<NetSettings::Interface, NetSettings>& network);
// "Reading Shure Control…"
std::string readingText(NetSettings::Interface interface);

// What an interface editor holds while the user types.
struct EditorFields {
    bool dhcp = false;
    std::string ip;
    std::string mask;
    std::string gateway;
    bool operator==(const EditorFields&) const = default;
};
EditorFields load(const NetSettings& current);
// The fields differ from the reported settings in a way that matters.
bool changed(const EditorFields& fields, const NetSettings& current);
// "Change Shure Control settings?"
std::string confirmTitle(NetSettings::Interface interface);
std::string warning(NetSettings::Interface interface, const EditorFields& fields);
// Where the receiver's control connection goes after a manual change: the canonical address, none for DHCP
// or an address that does not read.
std::optional<std::string> moveTarget(const EditorFields& fields);
// The address the report hands on: the target when it differs from the host at that moment, and only
// when the change was handed to a connected link.
std::optional<std::string> reportedAddress(const std::optional<std::string>& target, const std::string& host, bool sent);

// ---- Network-mode badge --------------------------------------------------------------------------
// "Switched", "Redundant", "Split", "Split or Redundant".
std::string_view badgeTitle(ShureNetworkMode mode);
// The badge's tooltip, its lines joined with line feeds.
std::string badgeHelp(ShureNetworkMode mode, const std::optional<NetSettings>& control,
                      const std::optional<NetSettings>& primary, const std::optional<NetSettings>& secondary);

}  // namespace ShureWireless::Screen
