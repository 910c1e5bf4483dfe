#include "DMXFakePackets.h"

#include <algorithm>
#include <cstring>

namespace DMXFake {
namespace {

void put16(std::vector<std::uint8_t>& b, size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}

void put32(std::vector<std::uint8_t>& b, size_t at, unsigned v) {
    put16(b, at, v >> 16);
    put16(b, at + 2, v & 0xFFFF);
}

}  // namespace

std::vector<std::uint8_t> sacnPacket(const SACNFields& f) {
    const size_t slotCount = std::min<size_t>(f.slotValues.size(), 512);
    const size_t size = 126 + slotCount;
    std::vector<std::uint8_t> b(size, 0);
    put16(b, 0, 0x0010);                       // preamble size
    std::memcpy(&b[4], "ASC-E1.17\0\0\0", 12);  // ACN packet identifier
    put16(b, 16, 0x7000 | (size - 16));        // root layer
    put32(b, 18, 0x00000004);
    std::copy_n(f.cid.begin(), std::min<size_t>(f.cid.size(), 16), b.begin() + 22);
    put16(b, 38, 0x7000 | (size - 38));        // framing layer
    put32(b, 40, 0x00000002);
    std::copy_n(f.sourceName.begin(), std::min<size_t>(f.sourceName.size(), 63), b.begin() + 44);
    b[108] = static_cast<std::uint8_t>(f.priority);
    b[111] = f.sequence;
    b[112] = f.terminated ? 0x40 : 0x00;
    put16(b, 113, static_cast<unsigned>(f.universe) & 0xFFFF);
    put16(b, 115, 0x7000 | (size - 115));      // DMP layer
    b[117] = 0x02;
    b[118] = 0xA1;
    put16(b, 119, 0);
    put16(b, 121, 1);
    put16(b, 123, static_cast<unsigned>(slotCount + 1));
    b[125] = f.startCode;
    std::copy_n(f.slotValues.begin(), slotCount, b.begin() + 126);
    return b;
}

std::vector<std::uint8_t> artNetPacket(int portAddress, const std::vector<std::uint8_t>& slotValues, std::uint8_t sequence) {
    const size_t slotCount = std::min<size_t>(slotValues.size(), 512);
    std::vector<std::uint8_t> b(18 + slotCount, 0);
    std::memcpy(&b[0], "Art-Net\0", 8);
    b[8] = 0x00;  // OpDmx, low byte first
    b[9] = 0x50;
    b[10] = 0;  // protocol version 14, high byte first
    b[11] = 14;
    b[12] = sequence;
    b[14] = static_cast<std::uint8_t>(portAddress & 0xFF);
    b[15] = static_cast<std::uint8_t>((portAddress >> 8) & 0x7F);
    put16(b, 16, static_cast<unsigned>(slotCount));
    std::copy_n(slotValues.begin(), slotCount, b.begin() + 18);
    return b;
}

std::vector<std::uint8_t> artPollPacket() {
    std::vector<std::uint8_t> b(14, 0);
    std::memcpy(&b[0], "Art-Net\0", 8);
    b[8] = 0x00;  // OpPoll
    b[9] = 0x20;
    b[11] = 14;
    return b;
}

}  // namespace DMXFake
