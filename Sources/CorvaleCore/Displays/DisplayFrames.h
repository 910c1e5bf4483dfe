#pragma once
// The control frames of the four display protocols: Samsung MDC, Sharp NEC external control, Philips
// SICP and LG's text commands, and the power, input, volume and mute commands and status queries built
// on them. Pure functions of their arguments.
//
// A value that does not fit its place in a frame (an ID outside its byte, a code outside 0–255, an NEC
// value over four hexadecimal digits, data too long for the length byte) gives an empty frame, and an
// empty frame is never sent.
#include <cstdint>
#include <string_view>
#include <vector>

#include "Displays/DisplaysBrand.h"

namespace Displays {

using Frame = std::vector<std::uint8_t>;

// AA, command, ID, data length, data, then the low byte of the sum of everything after the header.
Frame mdc(int command, int id, const Frame& data);
// SOH "0" (0x40 + ID) "0" type, the length of STX…ETX as two hex digits, STX message ETX, the XOR of
// everything after SOH through ETX, CR. A type outside ASCII goes as "A". IDs 0–191.
Frame nec(int id, char32_t type, std::string_view message);
// Get parameter (type "C"): page and code as two hex digits each.
Frame necGet(int id, int page, int code);
// Set parameter (type "E"): page and code as two hex digits each, the value as four.
Frame necSet(int id, int page, int code, int value);
// Size (the whole frame), ID, group 0, data, then the XOR of everything before it.
Frame sicp(int id, const Frame& data);

// Empty for LG power on (it is woken by Wake-on-LAN) and for any LG input.
Frame power(Brand brand, int id, bool on);
Frame input(Brand brand, int id, int code);
// The level is clamped to 0–100 first.
Frame volume(Brand brand, int id, int level);
Frame mute(Brand brand, int id, bool muted);
// Power, input, volume and mute, in that order; none for a brand that reports no status.
std::vector<Frame> queries(Brand brand, int id);

}  // namespace Displays
