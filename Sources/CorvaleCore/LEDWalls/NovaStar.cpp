#include "LEDWalls/NovaStar.h"

#include <algorithm>
#include <array>

namespace NovaStar {

namespace {

constexpr std::array<std::uint8_t, 10> header{0x00, 0x00, 0xFE, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0x01, 0x00};

void appendLittleEndian(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

Bytes oneByte(std::uint32_t address, std::uint8_t value) {
    const std::array<std::uint8_t, 1> data{value};
    return frame(address, data);
}

}  // namespace

Bytes frame(std::uint32_t address, std::span<const std::uint8_t> data) {
    if (data.size() > 0xFFFF) return {};
    Bytes out{0x55, 0xAA};
    out.reserve(20 + data.size());
    out.insert(out.end(), header.begin(), header.end());
    appendLittleEndian(out, address, 4);
    appendLittleEndian(out, std::uint32_t(data.size()), 2);
    out.insert(out.end(), data.begin(), data.end());
    std::uint32_t sum = 0x5555;
    for (auto it = out.begin() + 2; it != out.end(); ++it) sum += *it;
    appendLittleEndian(out, sum & 0xFFFF, 2);
    return out;
}

Bytes brightness(long long level) { return oneByte(0x02000001, std::uint8_t(std::clamp(level, 0LL, 255LL))); }
Bytes blackout(bool on) { return oneByte(0x02000100, on ? 0xFF : 0x00); }
Bytes freeze(bool on) { return oneByte(0x02000102, on ? 0xFF : 0x00); }
Bytes preset(long long number) { return oneByte(0x0A000002, std::uint8_t(std::clamp(number, 1LL, 255LL))); }
Bytes lowLatency(bool on) { return oneByte(0x10000111, on ? 0x01 : 0x00); }

Bytes layerSource(int layer, int card, int interface) {
    const std::array<std::uint8_t, 3> data{std::uint8_t(layer), std::uint8_t(card), std::uint8_t(interface)};
    return frame(0x0A000003, data);
}

Bytes outputCard(int card, int mode) {
    const std::array<std::uint8_t, 2> data{std::uint8_t(card), std::uint8_t(mode)};
    return frame(0x10000100, data);
}

bool isAck(std::span<const std::uint8_t> chunk) {
    for (size_t i = 0; i + 1 < chunk.size(); ++i)
        if (chunk[i] == 0xAA && chunk[i + 1] == 0x55) return true;
    return false;
}

bool isAck(std::string_view chunk) {
    return isAck(std::span(reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size()));
}

HostPort::Endpoint endpoint(std::string_view address) { return HostPort::split(address, port); }

}  // namespace NovaStar
