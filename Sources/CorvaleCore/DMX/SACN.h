#pragma once
// ANSI E1.31 (sACN) data packets: reading one UDP payload into a DMXFrame, and building the full-universe
// packet the player sends.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "DMX/DMXFrame.h"

namespace SACN {

inline constexpr std::uint16_t port = 5568;

// "ASC-E1.17" and three zero bytes.
inline constexpr std::array<std::uint8_t, 12> identifier{'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0};

// Where each field of a data packet starts; multi-byte fields are big-endian.
namespace Layout {
inline constexpr size_t preambleSize = 0;          // 2 bytes, 0x0010
inline constexpr size_t postambleSize = 2;         // 2 bytes
inline constexpr size_t packetIdentifier = 4;      // 12 bytes
inline constexpr size_t rootFlagsLength = 16;      // 2 bytes
inline constexpr size_t rootVector = 18;           // 4 bytes
inline constexpr size_t cid = 22;                  // 16 bytes
inline constexpr size_t framingFlagsLength = 38;   // 2 bytes
inline constexpr size_t framingVector = 40;        // 4 bytes
inline constexpr size_t sourceName = 44;           // 64 bytes
inline constexpr size_t priority = 108;            // 1 byte
inline constexpr size_t syncAddress = 109;         // 2 bytes
inline constexpr size_t sequence = 111;            // 1 byte
inline constexpr size_t options = 112;             // 1 byte
inline constexpr size_t universe = 113;            // 2 bytes
inline constexpr size_t dmpFlagsLength = 115;      // 2 bytes
inline constexpr size_t dmpVector = 117;           // 1 byte
inline constexpr size_t addressDataType = 118;     // 1 byte
inline constexpr size_t firstPropertyAddress = 119;  // 2 bytes
inline constexpr size_t addressIncrement = 121;    // 2 bytes
inline constexpr size_t propertyValueCount = 123;  // 2 bytes
inline constexpr size_t startCode = 125;           // 1 byte
inline constexpr size_t firstSlot = 126;            // slots: up to 512 bytes

inline constexpr size_t sourceNameSize = 64;
inline constexpr size_t cidSize = 16;
inline constexpr size_t slotCount = 512;
inline constexpr size_t packetSize = firstSlot + slotCount;  // 638
}  // namespace Layout

inline constexpr std::uint32_t rootVectorData = 4;
inline constexpr std::uint32_t framingVectorData = 2;
inline constexpr std::uint8_t dmpVectorSetProperty = 0x02;
inline constexpr std::uint8_t addressDataTypeValue = 0xA1;
inline constexpr std::uint8_t streamTerminated = 0x40;  // in the options byte

// "239.255." + bits 8–15 + "." + bits 0–7 of the universe; higher bits are ignored.
std::string multicastGroup(std::int64_t universe);

// Nothing unless the payload is an E1.31 data packet (at least 126 bytes, preamble 16, the identifier,
// root vector 4, framing vector 2, DMP vector 0x02 and address type 0xA1). The start code is not checked.
std::optional<DMXFrame> parse(std::span<const std::uint8_t> payload);

// True when the payload has an options byte and its Stream_Terminated bit is set.
bool isTerminated(std::span<const std::uint8_t> payload);

// A 638-byte data packet carrying a full universe: slots padded with zeros or cut to 512, the CID padded
// or cut to 16 bytes, the source name cut to 63 bytes of UTF-8, priority clamped to 0…200, start code 0.
std::vector<std::uint8_t> packet(std::int64_t universe, std::span<const std::uint8_t> slotValues,
                                 std::string_view sourceName, std::span<const std::uint8_t> cid, std::int64_t priority,
                                 std::uint8_t sequence, bool terminated);

// The big-endian value of the four bytes at `offset`; offset + 3 must lie inside the bytes.
std::uint32_t be32(std::span<const std::uint8_t> bytes, size_t offset);

}  // namespace SACN
