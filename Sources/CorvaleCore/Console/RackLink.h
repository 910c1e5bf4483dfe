#pragma once
// The frame of the RackLink binary protocol of network power controllers: FE, the escaped length, data
// envelope and checksum, then FF.
#include <array>
#include <cstdint>
#include <vector>

namespace RackLink {

// The framed ping (envelope 00 01 01) and its answer (envelope 00 01 10).
inline constexpr std::array<std::uint8_t, 7> ping{0xFE, 0x03, 0x00, 0x01, 0x01, 0x03, 0xFF};
inline constexpr std::array<std::uint8_t, 7> pong{0xFE, 0x03, 0x00, 0x01, 0x10, 0x12, 0xFF};

// FE, escape(L, envelope, C), FF with L the envelope length modulo 256 and C = (FE + L + sum) mod 128.
std::vector<std::uint8_t> frame(const std::vector<std::uint8_t>& envelope);
// FD, FE and FF each become FD and the byte's complement; every other byte stays.
std::vector<std::uint8_t> escape(const std::vector<std::uint8_t>& bytes);

}  // namespace RackLink
