#include "Displays/DisplayFrames.h"

#include <algorithm>
#include <string>

#include "Foundation/Text.h"

namespace Displays {

namespace {

constexpr std::uint8_t mdcHeader = 0xAA;
constexpr std::uint8_t soh = 0x01, stx = 0x02, etx = 0x03, cr = 0x0D;
constexpr int necIdOffset = 0x40;
constexpr int necMaxId = 0xFF - necIdOffset;
constexpr std::size_t sicpMaxBeforeChecksum = 254;

bool fitsByte(int value) { return value >= 0 && value <= 0xFF; }

void appendHex(std::string& out, unsigned value, int digits) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(hex[(value >> shift) & 0xF]);
}

std::string hexText(std::initializer_list<std::pair<int, int>> fields) {
    std::string out;
    for (const auto& [value, digits] : fields) appendHex(out, static_cast<unsigned>(value), digits);
    return out;
}

Frame textFrame(std::string_view text) {
    Frame out(text.begin(), text.end());
    out.push_back(cr);
    return out;
}

}  // namespace

Frame mdc(int command, int id, const Frame& data) {
    if (!fitsByte(command) || !fitsByte(id) || data.size() > 0xFF) return {};
    Frame out{mdcHeader, std::uint8_t(command), std::uint8_t(id), std::uint8_t(data.size())};
    out.insert(out.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (std::size_t i = 1; i < out.size(); ++i) sum += out[i];
    out.push_back(std::uint8_t(sum & 0xFF));
    return out;
}

Frame nec(int id, char32_t type, std::string_view message) {
    // The length field has two hex digits and counts STX and ETX.
    if (id < 0 || id > necMaxId || message.size() + 2 > 0xFF) return {};
    const std::uint8_t typeByte = type < 0x80 ? std::uint8_t(type) : std::uint8_t('A');
    Frame out{soh, '0', std::uint8_t(necIdOffset + id), '0', typeByte};
    std::string length;
    appendHex(length, unsigned(message.size() + 2), 2);
    out.insert(out.end(), length.begin(), length.end());
    out.push_back(stx);
    out.insert(out.end(), message.begin(), message.end());
    out.push_back(etx);
    std::uint8_t bcc = 0;
    for (std::size_t i = 1; i < out.size(); ++i) bcc ^= out[i];
    out.push_back(bcc);
    out.push_back(cr);
    return out;
}

Frame necGet(int id, int page, int code) {
    if (!fitsByte(page) || !fitsByte(code)) return {};
    return nec(id, U'C', hexText({{page, 2}, {code, 2}}));
}

Frame necSet(int id, int page, int code, int value) {
    if (!fitsByte(page) || !fitsByte(code) || value < 0 || value > 0xFFFF) return {};
    return nec(id, U'E', hexText({{page, 2}, {code, 2}, {value, 4}}));
}

Frame sicp(int id, const Frame& data) {
    if (!fitsByte(id) || data.size() + 3 > sicpMaxBeforeChecksum) return {};
    Frame out{std::uint8_t(data.size() + 4), std::uint8_t(id), 0x00};
    out.insert(out.end(), data.begin(), data.end());
    std::uint8_t check = 0;
    for (const auto b : out) check ^= b;
    out.push_back(check);
    return out;
}

Frame power(Brand brand, int id, bool on) {
    switch (brand) {
    case Brand::samsung: return mdc(0x11, id, {std::uint8_t(on ? 1 : 0)});
    case Brand::nec: return nec(id, U'A', on ? "C203D60001" : "C203D60004");
    case Brand::philips: return sicp(id, {0x18, std::uint8_t(on ? 0x02 : 0x01)});
    case Brand::lg: return on ? Frame{} : textFrame("POWER off");
    }
    return {};
}

Frame input(Brand brand, int id, int code) {
    switch (brand) {
    case Brand::samsung: return fitsByte(code) ? mdc(0x14, id, {std::uint8_t(code)}) : Frame{};
    case Brand::nec: return necSet(id, 0x00, 0x60, code);
    case Brand::philips: return fitsByte(code) ? sicp(id, {0xAC, std::uint8_t(code), 0x09, 0x01, 0x00}) : Frame{};
    case Brand::lg: return {};
    }
    return {};
}

Frame volume(Brand brand, int id, int level) {
    const int v = std::clamp(level, 0, 100);
    switch (brand) {
    case Brand::samsung: return mdc(0x12, id, {std::uint8_t(v)});
    case Brand::nec: return necSet(id, 0x00, 0x62, v);
    case Brand::philips: return sicp(id, {0x44, std::uint8_t(v), std::uint8_t(v)});
    case Brand::lg: return textFrame("VOLUME_CONTROL " + Text::formatInt(v));
    }
    return {};
}

Frame mute(Brand brand, int id, bool muted) {
    switch (brand) {
    case Brand::samsung: return mdc(0x13, id, {std::uint8_t(muted ? 1 : 0)});
    case Brand::nec: return necSet(id, 0x00, 0x8D, muted ? 1 : 2);
    case Brand::philips: return sicp(id, {0x47, std::uint8_t(muted ? 1 : 0)});
    case Brand::lg: return textFrame(muted ? "VOLUME_MUTE on" : "VOLUME_MUTE off");
    }
    return {};
}

std::vector<Frame> queries(Brand brand, int id) {
    switch (brand) {
    case Brand::samsung: return {mdc(0x11, id, {}), mdc(0x14, id, {}), mdc(0x12, id, {}), mdc(0x13, id, {})};
    case Brand::nec:
        return {nec(id, U'A', "01D6"), necGet(id, 0x00, 0x60), necGet(id, 0x00, 0x62), necGet(id, 0x00, 0x8D)};
    case Brand::philips: return {sicp(id, {0x19}), sicp(id, {0xAD}), sicp(id, {0x45}), sicp(id, {0x46})};
    case Brand::lg: return {};
    }
    return {};
}

}  // namespace Displays
