#pragma once
// The packets a DMX console puts on the wire, written here from the E1.31 and Art-Net layouts on their
// own, so that tests never check the application's packet builders against themselves.
#include <cstdint>
#include <string>
#include <vector>

namespace DMXFake {

struct SACNFields {
    int universe = 1;
    std::vector<std::uint8_t> slotValues;  // slot 1 first; up to 512 are sent
    std::string sourceName = "Fake console";
    std::vector<std::uint8_t> cid = std::vector<std::uint8_t>(16, 0x5A);
    int priority = 100;
    std::uint8_t sequence = 0;
    bool terminated = false;
    std::uint8_t startCode = 0;
};

// An E1.31 data packet: 126 header bytes and one byte per slot (a shorter packet for fewer slots, as
// consoles that send part universes do).
std::vector<std::uint8_t> sacnPacket(const SACNFields& fields);

// An ArtDmx packet for a 15-bit port address, carrying the slots given (an even count is usual).
std::vector<std::uint8_t> artNetPacket(int portAddress, const std::vector<std::uint8_t>& slotValues, std::uint8_t sequence);

// An ArtPoll packet, which is not DMX.
std::vector<std::uint8_t> artPollPacket();

}  // namespace DMXFake
