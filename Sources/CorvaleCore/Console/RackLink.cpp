#include "Console/RackLink.h"

namespace RackLink {

namespace {

constexpr std::uint8_t header = 0xFE;
constexpr std::uint8_t tail = 0xFF;
constexpr std::uint8_t escapeByte = 0xFD;

}  // namespace

std::vector<std::uint8_t> escape(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size() + 4);
    for (const std::uint8_t b : bytes) {
        if (b >= escapeByte) {
            out.push_back(escapeByte);
            out.push_back(static_cast<std::uint8_t>(~b));
        } else {
            out.push_back(b);
        }
    }
    return out;
}

std::vector<std::uint8_t> frame(const std::vector<std::uint8_t>& envelope) {
    const auto length = static_cast<std::uint8_t>(envelope.size() & 0xFF);
    unsigned total = header + length;
    for (const std::uint8_t b : envelope) total += b;
    std::vector<std::uint8_t> body;
    body.reserve(envelope.size() + 2);
    body.push_back(length);
    body.insert(body.end(), envelope.begin(), envelope.end());
    body.push_back(static_cast<std::uint8_t>(total & 0x7F));

    std::vector<std::uint8_t> out{header};
    const auto escaped = escape(body);
    out.insert(out.end(), escaped.begin(), escaped.end());
    out.push_back(tail);
    return out;
}

}  // namespace RackLink
