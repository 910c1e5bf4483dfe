#pragma once
// Telnet option negotiation taken out of received data. Nothing is ever agreed to: every WILL is answered
// DONT and every DO WONT; everything else that is negotiation is dropped. Each chunk is read on its own.
#include <cstdint>
#include <vector>

namespace Telnet {

inline constexpr std::uint8_t IAC = 0xFF;
inline constexpr std::uint8_t DONT = 0xFE;
inline constexpr std::uint8_t DO = 0xFD;
inline constexpr std::uint8_t WONT = 0xFC;
inline constexpr std::uint8_t WILL = 0xFB;
inline constexpr std::uint8_t SB = 0xFA;
inline constexpr std::uint8_t SE = 0xF0;

struct Filtered {
    std::vector<std::uint8_t> data;     // the chunk without negotiation; never longer than the chunk
    std::vector<std::uint8_t> replies;  // refusals to send back, three bytes each, in request order
};

// A sequence cut off at the end of the chunk drops the rest of the chunk, except a lone final IAC, which
// is data; a subnegotiation without IAC SE drops the rest of the chunk too.
Filtered filter(const std::vector<std::uint8_t>& chunk);

}  // namespace Telnet
