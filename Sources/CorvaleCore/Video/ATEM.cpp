#include "Video/ATEM.h"

#include "Foundation/Text.h"

namespace ATEM {

namespace {

std::uint16_t readU16(const std::uint8_t* data, std::size_t at) {
    return static_cast<std::uint16_t>((data[at] << 8) | data[at + 1]);
}

void writeU16(Bytes& out, std::size_t at, std::uint16_t value) {
    out[at] = static_cast<std::uint8_t>(value >> 8);
    out[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

std::optional<Header> parseHeader(const std::uint8_t* data, std::size_t size) {
    if (size < headerSize) return std::nullopt;
    const std::size_t declared =
        static_cast<std::size_t>(data[flagsAndLengthOffset] & lengthHighMask) << 8 | data[lengthLowOffset];
    if (declared != size) return std::nullopt;
    Header header;
    header.flags = Flags(static_cast<std::uint8_t>(data[flagsAndLengthOffset] >> flagShift));
    header.length = static_cast<int>(size);
    header.sessionID = readU16(data, sessionOffset);
    header.ackedID = readU16(data, ackedIDOffset);
    header.retransmitFrom = readU16(data, retransmitFromOffset);
    header.packetID = readU16(data, packetIDOffset);
    return header;
}

Bytes ack(std::uint16_t session, std::uint16_t packetID) {
    Bytes out(headerSize, 0);
    out[flagsAndLengthOffset] = static_cast<std::uint8_t>(Flags::ackReply.rawValue << flagShift);
    out[lengthLowOffset] = static_cast<std::uint8_t>(headerSize);
    writeU16(out, sessionOffset, session);
    writeU16(out, ackedIDOffset, packetID);
    return out;
}

Bytes packet(std::uint16_t session, std::uint16_t packetID, const Bytes& payload) {
    if (payload.size() > maxPayload) return {};
    const std::size_t length = payload.size() + headerSize;
    Bytes out(headerSize, 0);
    out.reserve(length);
    out[flagsAndLengthOffset] =
        static_cast<std::uint8_t>((length >> 8) | (Flags::ackRequest.rawValue << flagShift));
    out[lengthLowOffset] = static_cast<std::uint8_t>(length & 0xFF);
    writeU16(out, sessionOffset, session);
    writeU16(out, packetIDOffset, packetID);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Bytes command(std::string_view tag, const Bytes& body) {
    Bytes out(blockHeadSize, 0);
    out.reserve(blockHeadSize + body.size());
    writeU16(out, blockLengthOffset, static_cast<std::uint16_t>(body.size() + blockHeadSize));
    for (std::size_t i = 0; i < tagSize && i < tag.size(); ++i)
        out[blockTagOffset + i] = static_cast<std::uint8_t>(tag[i]);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<Command> commands(const std::uint8_t* payload, std::size_t size) {
    std::vector<Command> out;
    std::size_t i = 0;
    while (size - i >= blockHeadSize) {
        const std::size_t length = readU16(payload, i + blockLengthOffset);
        if (length < blockHeadSize || length > size - i) break;
        const auto* tag = reinterpret_cast<const char*>(payload + i + blockTagOffset);
        out.push_back({Text::validUtf8(std::string_view(tag, tagSize)),
                       Bytes(payload + i + blockHeadSize, payload + i + length)});
        i += length;
    }
    return out;
}

bool covered(std::uint16_t a, std::uint16_t b) {
    if (a == b) return true;
    if (b < a) return a - b < idWindow;
    return b - a > idWindow;
}

}  // namespace ATEM
