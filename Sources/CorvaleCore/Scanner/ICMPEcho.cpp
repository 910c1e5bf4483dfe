#include "Scanner/ICMPEcho.h"

namespace ICMPEcho {
namespace {

constexpr std::size_t typeOffset = 0;
constexpr std::size_t checksumOffset = 2;
constexpr std::size_t idOffset = 4;
constexpr std::size_t seqOffset = 6;
constexpr std::size_t payloadOffset = 8;
constexpr std::size_t icmpHeaderLength = 8;
constexpr std::size_t minimumIPHeaderLength = 20;
constexpr std::size_t ipSourceOffset = 12;
constexpr std::uint8_t ipVersion4 = 4;
constexpr char payload[] = "Vantrel";

std::uint16_t be16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint16_t((bytes[at] << 8) | bytes[at + 1]);
}

}  // namespace

std::uint16_t checksum(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) sum += std::uint32_t(bytes[i] << 8 | bytes[i + 1]);
    if (i < bytes.size()) sum += std::uint32_t(bytes[i] << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return std::uint16_t(~sum & 0xFFFF);
}

std::vector<std::uint8_t> echoRequest(std::uint16_t id, std::uint16_t seq) {
    std::vector<std::uint8_t> message(requestLength, 0);
    message[typeOffset] = echoRequestType;
    message[idOffset] = std::uint8_t(id >> 8);
    message[idOffset + 1] = std::uint8_t(id);
    message[seqOffset] = std::uint8_t(seq >> 8);
    message[seqOffset + 1] = std::uint8_t(seq);
    for (std::size_t i = 0; i + 1 < sizeof payload; ++i) message[payloadOffset + i] = std::uint8_t(payload[i]);
    const std::uint16_t sum = checksum(message);
    message[checksumOffset] = std::uint8_t(sum >> 8);
    message[checksumOffset + 1] = std::uint8_t(sum);
    return message;
}

std::optional<Reply> parseReply(std::span<const std::uint8_t> datagram, std::optional<std::uint32_t> socketSource) {
    const std::size_t n = datagram.size();
    if (n < icmpHeaderLength) return std::nullopt;

    if ((datagram[0] >> 4) == ipVersion4) {
        const std::size_t h = std::size_t(datagram[0] & 0x0F) * 4;
        if (h < minimumIPHeaderLength || n < h + icmpHeaderLength) return std::nullopt;
        const std::uint32_t source = std::uint32_t(datagram[ipSourceOffset]) << 24 |
                                     std::uint32_t(datagram[ipSourceOffset + 1]) << 16 |
                                     std::uint32_t(datagram[ipSourceOffset + 2]) << 8 | datagram[ipSourceOffset + 3];
        if (datagram[h + typeOffset] != echoReplyType) return std::nullopt;
        return Reply{source, be16(datagram, h + idOffset)};
    }

    if (datagram[typeOffset] != echoReplyType || !socketSource) return std::nullopt;
    return Reply{*socketSource, be16(datagram, idOffset)};
}

}  // namespace ICMPEcho
