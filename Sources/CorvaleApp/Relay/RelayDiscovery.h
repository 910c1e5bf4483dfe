#pragma once
// Finding relay programs: the UDP probe sent to every IPv4 broadcast address of this machine (and the
// limited broadcast), and the replies collected for a while. Blocking: run it off the main thread.
#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Relay/WindowsRelay.h"

namespace RelayDiscovery {

// One reply: the address it came from (dotted quad) and what the relay said about itself.
struct Entry {
    QString host;
    WindowsRelay::Info info;
    bool operator==(const Entry&) const = default;
};

// Where the probe goes: each destination once, all to one port.
struct Aim {
    std::set<std::string> destinations;
    std::uint16_t port = WindowsRelay::discoveryPort;
};

// The largest reply read; a longer datagram is cut to this and then normally fails to decode.
inline constexpr std::size_t replyLimit = 4096;

// The broadcast address of every interface that is up, can broadcast and is not the loopback, in the
// system's order (an address may appear twice); empty when the interfaces cannot be read.
std::vector<std::string> broadcastAddresses();
// 255.255.255.255, every broadcast address, and `extra` when given.
Aim broadcastAim(const std::optional<std::string>& extra);
// The environment's VANTREL_RELAY_DISCOVERY ("address:port") plus `extra` when it is set, which aims
// discovery at a relay program on this machine instead of the networks; else broadcastAim.
Aim defaultAim(const std::optional<std::string>& extra);

// Sends the probe once to each destination that is a dotted-quad address, then collects replies for
// `waitSeconds`: one entry per answering address (a later reply replaces an earlier one), sorted by
// address text. Undecodable replies are ignored; every failure just shortens the list.
std::vector<Entry> probe(const Aim& aim, double waitSeconds);

}  // namespace RelayDiscovery
