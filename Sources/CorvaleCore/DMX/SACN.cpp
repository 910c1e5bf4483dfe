#include "DMX/SACN.h"

#include <algorithm>

#include "Foundation/Text.h"

namespace SACN {
namespace {

using namespace Layout;

std::uint16_t be16(std::span<const std::uint8_t> bytes, size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

void put16(std::vector<std::uint8_t>& bytes, size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value >> 8);
    bytes[offset + 1] = static_cast<std::uint8_t>(value);
}

void put32(std::vector<std::uint8_t>& bytes, size_t offset, std::uint32_t value) {
    for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A flags-and-length field: the 0x7 flags and the length of the layer, from its own start to the end.
std::uint16_t flagsAndLength(size_t layerStart) { return static_cast<std::uint16_t>(0x7000 | (packetSize - layerStart)); }

}  // namespace

std::string multicastGroup(std::int64_t universe) {
    const auto low16 = static_cast<std::uint16_t>(universe);
    return "239.255." + Text::formatInt(low16 >> 8) + "." + Text::formatInt(low16 & 0xFF);
}

std::uint32_t be32(std::span<const std::uint8_t> bytes, size_t offset) {
    return std::uint32_t(bytes[offset]) << 24 | std::uint32_t(bytes[offset + 1]) << 16 |
           std::uint32_t(bytes[offset + 2]) << 8 | std::uint32_t(bytes[offset + 3]);
}

std::optional<DMXFrame> parse(std::span<const std::uint8_t> payload) {
    // Every fixed field read below lies before the slots.
    if (payload.size() < firstSlot) return std::nullopt;
    if (be16(payload, preambleSize) != 0x0010) return std::nullopt;
    if (!std::equal(identifier.begin(), identifier.end(), payload.begin() + packetIdentifier)) return std::nullopt;
    if (be32(payload, rootVector) != rootVectorData) return std::nullopt;
    if (be32(payload, framingVector) != framingVectorData) return std::nullopt;
    if (payload[dmpVector] != dmpVectorSetProperty || payload[addressDataType] != addressDataTypeValue)
        return std::nullopt;

    DMXFrame frame;
    frame.proto = DMXFrame::Proto::sACN;
    const auto nameStart = payload.begin() + sourceName;
    const auto nameEnd = std::find(nameStart, nameStart + sourceNameSize, std::uint8_t{0});
    frame.sourceName = Text::validUtf8(std::string(nameStart, nameEnd));
    frame.priority = payload[priority];
    frame.sequence = payload[sequence];
    frame.universe = be16(payload, universe);
    frame.startCode = payload[startCode];

    // The count includes the start code. A count above a full universe takes what the payload holds.
    const size_t count = be16(payload, propertyValueCount);
    const size_t available = payload.size() - firstSlot;
    size_t taken = 0;
    if (count <= slotCount + 1)
        taken = std::min(available, count == 0 ? 0 : count - 1);
    else
        taken = std::min(available, slotCount);
    frame.slotValues.assign(payload.begin() + firstSlot, payload.begin() + static_cast<std::ptrdiff_t>(firstSlot + taken));
    return frame;
}

bool isTerminated(std::span<const std::uint8_t> payload) {
    return payload.size() > options && (payload[options] & streamTerminated) != 0;
}

std::vector<std::uint8_t> packet(std::int64_t universeNumber, std::span<const std::uint8_t> slotValues,
                                 std::string_view name, std::span<const std::uint8_t> cidBytes, std::int64_t level,
                                 std::uint8_t sequenceNumber, bool terminated) {
    std::vector<std::uint8_t> bytes(packetSize, 0);
    put16(bytes, preambleSize, 0x0010);
    put16(bytes, postambleSize, 0x0000);
    std::copy(identifier.begin(), identifier.end(), bytes.begin() + packetIdentifier);
    put16(bytes, rootFlagsLength, flagsAndLength(rootFlagsLength));
    put32(bytes, rootVector, rootVectorData);
    std::copy_n(cidBytes.begin(), std::min(cidBytes.size(), cidSize), bytes.begin() + cid);
    put16(bytes, framingFlagsLength, flagsAndLength(framingFlagsLength));
    put32(bytes, framingVector, framingVectorData);
    // At most 63 bytes, so the field always ends in a zero byte; the cut may split a character.
    std::copy_n(name.begin(), std::min(name.size(), sourceNameSize - 1), bytes.begin() + sourceName);
    bytes[priority] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(level, 0, 200));
    put16(bytes, syncAddress, 0);
    bytes[sequence] = sequenceNumber;
    bytes[options] = terminated ? streamTerminated : 0x00;
    put16(bytes, universe, static_cast<std::uint16_t>(universeNumber));
    put16(bytes, dmpFlagsLength, flagsAndLength(dmpFlagsLength));
    bytes[dmpVector] = dmpVectorSetProperty;
    bytes[addressDataType] = addressDataTypeValue;
    put16(bytes, firstPropertyAddress, 0x0000);
    put16(bytes, addressIncrement, 0x0001);
    put16(bytes, propertyValueCount, static_cast<std::uint16_t>(slotCount + 1));
    bytes[startCode] = 0x00;
    std::copy_n(slotValues.begin(), std::min(slotValues.size(), slotCount), bytes.begin() + firstSlot);
    return bytes;
}

}  // namespace SACN
