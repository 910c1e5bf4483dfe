#pragma once
// Art-Net ArtDmx packets: reading one UDP payload into a DMXFrame, building the full-universe packet the
// player sends, and the "net:sub-net:universe" form of a port address. Other opcodes are not frames.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "DMX/DMXFrame.h"

namespace ArtNet {

inline constexpr std::uint16_t port = 6454;

// "Art-Net" and one zero byte.
inline constexpr std::array<std::uint8_t, 8> id{'A', 'r', 't', '-', 'N', 'e', 't', 0};

// Where each field of an ArtDmx packet starts. The opcode is little-endian, version and length big-endian.
namespace Layout {
inline constexpr size_t id = 0;          // 8 bytes
inline constexpr size_t opCode = 8;      // 2 bytes, low byte first
inline constexpr size_t version = 10;    // 2 bytes, high byte first
inline constexpr size_t sequence = 12;   // 1 byte
inline constexpr size_t physical = 13;   // 1 byte
inline constexpr size_t subUni = 14;     // 1 byte: low 8 bits of the port address
inline constexpr size_t net = 15;        // 1 byte: bits 8–14 of the port address
inline constexpr size_t length = 16;     // 2 bytes, high byte first
inline constexpr size_t data = 18;       // up to 512 bytes

inline constexpr size_t slotCount = 512;
inline constexpr size_t packetSize = data + slotCount;  // 530
}  // namespace Layout

inline constexpr std::uint16_t opDmx = 0x5000;
inline constexpr std::uint16_t protocolVersion = 14;

// Nothing unless the payload is an ArtDmx packet (at least 18 bytes, the id, opcode 0x5000). The
// version, sequence and physical port are not checked.
std::optional<DMXFrame> parse(std::span<const std::uint8_t> payload);

// A 530-byte ArtDmx packet carrying a full universe: slots padded with zeros or cut to 512.
std::vector<std::uint8_t> packet(std::int64_t portAddress, std::span<const std::uint8_t> slotValues, std::uint8_t sequence);

// Net, Sub-Net and Universe joined by ":": the address shifted right by 8, bits 4–7, bits 0–3.
std::string label(std::int64_t portAddress);

}  // namespace ArtNet
