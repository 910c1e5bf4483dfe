#pragma once
// The ATEM control protocol's datagrams (UDP 9910): a 12-byte header with five flag bits, an 11-bit
// length, a session id and three packet-id fields, then command blocks (length, two spare bytes, a
// four-letter tag, the body). Reading and building them; the session rules live in the client.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ATEM {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint16_t port = 9910;
// Packet ids are 15-bit: 0 to 32767, then 0 again.
inline constexpr std::uint16_t maxPacketID = 0x8000;
// Half the id circle: how far back an id may lie and still count as seen before.
inline constexpr std::uint16_t idWindow = maxPacketID / 2;

// Header layout.
inline constexpr std::size_t headerSize = 12;
inline constexpr std::size_t flagsAndLengthOffset = 0;  // flags in bits 7–3, length bits 10–8 in bits 2–0
inline constexpr std::size_t lengthLowOffset = 1;
inline constexpr std::size_t sessionOffset = 2;
inline constexpr std::size_t ackedIDOffset = 4;
inline constexpr std::size_t retransmitFromOffset = 6;
inline constexpr std::size_t packetIDOffset = 10;
inline constexpr int flagShift = 3;
inline constexpr std::uint8_t lengthHighMask = 0x07;
// The length field holds 11 bits.
inline constexpr std::size_t maxDatagram = 2047;
inline constexpr std::size_t maxPayload = maxDatagram - headerSize;

// Command block layout.
inline constexpr std::size_t blockHeadSize = 8;
inline constexpr std::size_t blockLengthOffset = 0;
inline constexpr std::size_t blockTagOffset = 4;
inline constexpr std::size_t tagSize = 4;

// The datagram that opens a session.
inline constexpr std::array<std::uint8_t, 20> hello{0x10, 0x14, 0x53, 0xAB, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3A,
                                                    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// The header's flag set; each flag's raw value stands in byte 0 shifted left by three.
struct Flags {
    std::uint8_t rawValue = 0;

    static const Flags ackRequest;
    static const Flags newSessionID;
    static const Flags isRetransmit;
    static const Flags retransmitRequest;
    static const Flags ackReply;

    constexpr Flags() = default;
    constexpr explicit Flags(std::uint8_t raw) : rawValue(raw) {}
    constexpr Flags(std::initializer_list<Flags> flags) {
        for (Flags f : flags) rawValue = static_cast<std::uint8_t>(rawValue | f.rawValue);
    }

    constexpr bool empty() const { return rawValue == 0; }
    constexpr bool contains(Flags other) const { return (rawValue & other.rawValue) == other.rawValue; }
    constexpr void insert(Flags other) { rawValue = static_cast<std::uint8_t>(rawValue | other.rawValue); }
    constexpr void remove(Flags other) { rawValue = static_cast<std::uint8_t>(rawValue & ~other.rawValue); }
    constexpr Flags operator|(Flags other) const { return Flags(static_cast<std::uint8_t>(rawValue | other.rawValue)); }
    constexpr Flags operator&(Flags other) const { return Flags(static_cast<std::uint8_t>(rawValue & other.rawValue)); }
    constexpr bool operator==(const Flags&) const = default;
};

inline constexpr Flags Flags::ackRequest(std::uint8_t{0x01});
inline constexpr Flags Flags::newSessionID(std::uint8_t{0x02});
inline constexpr Flags Flags::isRetransmit(std::uint8_t{0x04});
inline constexpr Flags Flags::retransmitRequest(std::uint8_t{0x08});
inline constexpr Flags Flags::ackReply(std::uint8_t{0x10});

// A datagram's header. `length` equals the number of bytes parsed; bytes 8–9 are not kept.
struct Header {
    Flags flags;
    int length = 0;
    std::uint16_t sessionID = 0;
    std::uint16_t ackedID = 0;
    std::uint16_t retransmitFrom = 0;
    std::uint16_t packetID = 0;
    bool operator==(const Header&) const = default;
};

// One command block as read: its tag (invalid UTF-8 replaced by U+FFFD) and its body.
struct Command {
    std::string tag;
    Bytes body;
    bool operator==(const Command&) const = default;
};

// None for a datagram under 12 bytes or whose length field differs from its size.
std::optional<Header> parseHeader(const std::uint8_t* data, std::size_t size);
inline std::optional<Header> parseHeader(const Bytes& datagram) { return parseHeader(datagram.data(), datagram.size()); }

// The 12-byte acknowledgement of `packetID`.
Bytes ack(std::uint16_t session, std::uint16_t packetID);
// A data datagram asking to be acknowledged. Empty for a payload over maxPayload bytes, whose length
// the 11-bit field cannot state.
Bytes packet(std::uint16_t session, std::uint16_t packetID, const Bytes& payload);
// One command block; the first four bytes of `tag` are used.
Bytes command(std::string_view tag, const Bytes& body);
// The blocks of a datagram's payload (the bytes after the header), in order. Splitting stops at a block
// whose length is under 8 or that reaches past the end; the blocks before it are kept.
std::vector<Command> commands(const std::uint8_t* payload, std::size_t size);
inline std::vector<Command> commands(const Bytes& payload) { return commands(payload.data(), payload.size()); }

// Whether packet id `b` lies at or before `a` on the circle of 15-bit ids: equal, or behind by less
// than idWindow. Exactly idWindow apart is false both ways.
bool covered(std::uint16_t a, std::uint16_t b);

}  // namespace ATEM
