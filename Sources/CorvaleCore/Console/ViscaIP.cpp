#include "Console/ViscaIP.h"

namespace ViscaIP {

namespace {

constexpr std::uint8_t inquiryMarker = 0x09;  // the second byte of every VISCA inquiry
constexpr std::size_t inquiryMarkerIndex = 1;
constexpr std::size_t lengthOffset = 2;

}  // namespace

std::vector<std::uint8_t> wrap(const std::vector<std::uint8_t>& message, std::uint32_t sequence) {
    const bool inquiry = message.size() > inquiryMarkerIndex && message[inquiryMarkerIndex] == inquiryMarker;
    std::vector<std::uint8_t> out(headerSize, 0);
    out.reserve(headerSize + message.size());
    out[0] = 0x01;
    out[1] = inquiry ? 0x10 : 0x00;
    const auto length = static_cast<std::uint16_t>(message.size());
    out[lengthOffset] = static_cast<std::uint8_t>(length >> 8);
    out[lengthOffset + 1] = static_cast<std::uint8_t>(length);
    setSequence(out, sequence);
    out.insert(out.end(), message.begin(), message.end());
    return out;
}

void setSequence(std::vector<std::uint8_t>& wrapped, std::uint32_t sequence) {
    if (wrapped.size() < headerSize) return;
    for (std::size_t i = 0; i < 4; ++i)
        wrapped[sequenceOffset + i] = static_cast<std::uint8_t>(sequence >> (8 * (3 - i)));
}

}  // namespace ViscaIP
