#pragma once
// ICMP echo messages of the sweep (RFC 792, Internet checksum of RFC 1071). Replies are read in both
// forms a socket hands them over: a whole IPv4 datagram (raw sockets, the Mac's datagram ICMP sockets),
// or the bare ICMP message with the sender known from the socket (Linux ping sockets).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ICMPEcho {

inline constexpr std::uint8_t echoReplyType = 0;
inline constexpr std::uint8_t echoRequestType = 8;
inline constexpr std::size_t requestLength = 15;  // 8-byte header and the payload "Vantrel"

// Type 8, code 0, checksum, identifier, sequence number (big-endian), payload "Vantrel".
std::vector<std::uint8_t> echoRequest(std::uint16_t id, std::uint16_t seq);

// The one's complement of the one's-complement sum of the big-endian 16-bit words; an odd last byte is
// the high byte of a word whose low byte is 0.
std::uint16_t checksum(std::span<const std::uint8_t> bytes);

struct Reply {
    std::uint32_t source = 0;  // first octet in the top byte
    std::uint16_t id = 0;
    bool operator==(const Reply&) const = default;
};

// An echo reply's sender and identifier; nothing for anything else. A datagram whose first byte has
// version 4 in its high half is read as IPv4 header (IHL × 4 bytes, at least 20) plus ICMP message, the
// sender taken from the header. A datagram that starts with ICMP type 0 is a bare ICMP message; its
// sender is `socketSource`, and without one it is not a reply. The code, checksum, sequence number and
// payload are not examined.
std::optional<Reply> parseReply(std::span<const std::uint8_t> datagram, std::optional<std::uint32_t> socketSource);

}  // namespace ICMPEcho
