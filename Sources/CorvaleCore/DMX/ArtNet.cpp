#include "DMX/ArtNet.h"

#include <algorithm>

#include "Foundation/Text.h"

namespace ArtNet {

using namespace Layout;

std::optional<DMXFrame> parse(std::span<const std::uint8_t> payload) {
    // Every fixed field read below lies before the data.
    if (payload.size() < data) return std::nullopt;
    if (!std::equal(ArtNet::id.begin(), ArtNet::id.end(), payload.begin() + Layout::id)) return std::nullopt;
    if (payload[opCode] != (opDmx & 0xFF) || payload[opCode + 1] != (opDmx >> 8)) return std::nullopt;

    DMXFrame frame;
    frame.proto = DMXFrame::Proto::artNet;
    frame.universe = (payload[net] & 0x7F) * 256 + payload[subUni];
    frame.sequence = payload[sequence];
    frame.startCode = 0;
    const size_t declared = size_t(payload[length]) << 8 | payload[length + 1];
    const size_t available = payload.size() - data;
    const size_t taken = std::min(available, std::min(declared, slotCount));
    frame.slotValues.assign(payload.begin() + data, payload.begin() + static_cast<std::ptrdiff_t>(data + taken));
    return frame;
}

std::vector<std::uint8_t> packet(std::int64_t portAddress, std::span<const std::uint8_t> slotValues, std::uint8_t seq) {
    std::vector<std::uint8_t> bytes(packetSize, 0);
    std::copy(ArtNet::id.begin(), ArtNet::id.end(), bytes.begin() + Layout::id);
    bytes[opCode] = opDmx & 0xFF;
    bytes[opCode + 1] = opDmx >> 8;
    bytes[version] = protocolVersion >> 8;
    bytes[version + 1] = protocolVersion & 0xFF;
    bytes[sequence] = seq;
    bytes[physical] = 0;
    bytes[subUni] = static_cast<std::uint8_t>(portAddress & 0xFF);
    bytes[net] = static_cast<std::uint8_t>((portAddress >> 8) & 0x7F);
    bytes[length] = slotCount >> 8;
    bytes[length + 1] = slotCount & 0xFF;
    std::copy_n(slotValues.begin(), std::min(slotValues.size(), slotCount), bytes.begin() + data);
    return bytes;
}

std::string label(std::int64_t portAddress) {
    return Text::formatInt(portAddress >> 8) + ":" + Text::formatInt((portAddress >> 4) & 0xF) + ":" +
           Text::formatInt(portAddress & 0xF);
}

}  // namespace ArtNet
