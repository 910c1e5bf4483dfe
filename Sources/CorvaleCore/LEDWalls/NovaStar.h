#pragma once
// Register-write frames for NovaStar LED video processors, and how their acknowledgements are recognised.
//
// A frame is the start marker 55 AA, a fixed ten-byte header, the register address (four bytes) and the data
// length (two bytes), the data, and a checksum (two bytes): the sum of every byte after the start marker up
// to the last data byte, plus 0x5555, kept to 16 bits. Multi-byte fields are little-endian.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "Foundation/HostPort.h"

namespace NovaStar {

using Bytes = std::vector<std::uint8_t>;

// The processor's control port, used unless the address names another.
inline constexpr std::uint16_t port = 5200;

// The complete frame writing `data` to `address`. Data longer than the length field can carry (65,535
// bytes) gives an empty frame, which is never sent.
Bytes frame(std::uint32_t address, std::span<const std::uint8_t> data);

// One register write each. Brightness is clamped to 0…255 and a preset number to 1…255; the layer source
// and output card arguments are bytes (0…255) and are kept to their low eight bits.
Bytes brightness(long long level);
Bytes blackout(bool on);
Bytes freeze(bool on);
Bytes preset(long long number);
Bytes lowLatency(bool on);
Bytes layerSource(int layer, int card, int interface);
Bytes outputCard(int card, int mode);

// True when the bytes AA 55 stand next to each other, in that order, anywhere in `chunk`. Only that pair is
// looked at; a pair split across two chunks is not seen.
bool isAck(std::span<const std::uint8_t> chunk);
bool isAck(std::string_view chunk);

// The host and port a processor's address names: "host" or "host:port", port 5200 otherwise.
HostPort::Endpoint endpoint(std::string_view address);

}  // namespace NovaStar
