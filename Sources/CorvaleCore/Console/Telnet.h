#pragma once
// Telnet option negotiation taken out of received data. Nothing is ever agreed to: every WILL is answered
// DONT and every DO WONT; everything else that is negotiation is dropped. Each chunk is read on its own.
#include <array>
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

// The refusals one connection has sent. A peer that asks again for an option after its refusal would have
// the two sides answer each other without end; the standard's rule against such loops is not to answer a
// request that changes nothing, so an option is refused a few times a connection and then no more. A new
// connection starts with a new record.
struct Refusals {
    static constexpr std::uint8_t limit = 3;    // refusals per option and kind of request
    std::array<std::uint8_t, 256> offers{};     // WILL answered DONT, per option
    std::array<std::uint8_t, 256> requests{};   // DO answered WONT, per option
};

// A sequence cut off at the end of the chunk drops the rest of the chunk, except a lone final IAC, which
// is data; a subnegotiation without IAC SE drops the rest of the chunk too.
Filtered filter(const std::vector<std::uint8_t>& chunk);
// The same for a connection that sends its refusals back: a request past the limit is dropped unanswered.
Filtered filter(const std::vector<std::uint8_t>& chunk, Refusals& refusals);

}  // namespace Telnet
