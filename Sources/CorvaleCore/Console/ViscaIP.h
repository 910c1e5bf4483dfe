#pragma once
// Sony's VISCA-over-IP encapsulation: an 8-byte header in front of a VISCA message, and the message that
// asks a camera to reset its sequence number.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ViscaIP {

inline constexpr std::size_t headerSize = 8;
// Where the big-endian sequence number sits in a wrapped message, so a sender can fill it in later.
inline constexpr std::size_t sequenceOffset = 4;
// The largest message the 16-bit length field can state.
inline constexpr std::size_t maxMessage = 0xFFFF;

// The complete control command "reset sequence number"; it carries its own header.
inline constexpr std::array<std::uint8_t, 9> reset{0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01};

// Header and message: type 01 10 (inquiry) when the second message byte is 09, else 01 00 (command);
// the message length and the sequence, both big-endian. A message over maxMessage bytes has its length
// written modulo 2^16; callers refuse such messages.
std::vector<std::uint8_t> wrap(const std::vector<std::uint8_t>& message, std::uint32_t sequence);
// Writes the sequence number into a wrapped message (one of at least headerSize bytes).
void setSequence(std::vector<std::uint8_t>& wrapped, std::uint32_t sequence);

}  // namespace ViscaIP
