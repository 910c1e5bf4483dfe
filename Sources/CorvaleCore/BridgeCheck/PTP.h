#pragma once
// Precision Time Protocol: the ports and group the listener uses, and the classification of one received
// datagram by the fixed offsets of the common header (versions 1 and 2).
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace PTP {

inline constexpr const char* multicast = "224.0.1.129";
inline constexpr std::uint16_t eventPort = 319;
inline constexpr std::uint16_t generalPort = 320;

struct Packet {
    int version = 2;                 // 1 or 2
    std::optional<std::string> mac;  // from the clock identity, "00:11:22:33:44:55"
    bool isSync = false;
    bool isDelayRequest = false;
    bool operator==(const Packet&) const = default;
};

// A moment on a clock that never jumps: the times kept here only ever measure how long ago a sender was
// heard, which a wall clock set back or on must not stretch or shrink.
using Time = std::chrono::steady_clock::time_point;

// One sender of clock messages, keyed by its IPv4 address.
struct Heard {
    std::string ip;
    std::optional<std::string> mac;  // the last MAC address learnt from its messages
    int version = 2;                 // of its most recent message
    std::optional<Time> lastSync;
    Time lastSeen;
    bool operator==(const Heard&) const = default;
};

// Senders not heard for longer than this are dropped when the next message arrives.
inline constexpr std::chrono::seconds expiry{120};

// Nothing when the bytes are no PTP message of version 1 or 2 (fewer than 34 bytes included).
std::optional<Packet> parse(std::span<const std::uint8_t> bytes);
// Each byte as two lower-case hexadecimal digits, joined by ":".
std::string mac(std::span<const std::uint8_t> bytes);

// The update of the senders table for one message from `ip` received at `now`: the entry's last-seen
// time, MAC address (kept when the message carries none), version and last Sync; then every entry not
// seen within `expiry` of now is dropped.
void record(std::map<std::string, Heard>& heard, const std::string& ip, const Packet& packet, Time now);

}  // namespace PTP
