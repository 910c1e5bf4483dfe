#pragma once
// What the user types for a console command, turned into wire bytes (text with backslash escapes, hex
// digits, or one OSC line; a checksum or framing; a line ending), and bytes turned back into text for the
// log. Pure functions.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/RawEnum.h"

namespace ConsolePayload {

using Bytes = std::vector<std::uint8_t>;

// How a payload text is read.
enum class Format { text, hex, osc };
// The bytes appended last.
enum class LineEnding { none, cr, lf, crlf, null };
// The checksum or framing added before the line ending.
enum class Checksum { none, samsungMDC, necBCC, sumAll, novastar, xorAll, viscaIP, rackLink, lengthPrefix };

// The payload read by its format, then the checksum or framing, then the line ending (never summed,
// counted or framed). Nothing when the payload does not parse, or when its framing cannot state its
// length (a VISCA message over 65535 bytes, a length prefix of 2^32 bytes or more).
std::optional<Bytes> encode(std::string_view payload, Format format, LineEnding ending, Checksum checksum);

// Text with the escapes \\ \n \r \t \0 and \xHH; anything else stands for itself. Never fails.
Bytes parseText(std::string_view text);
// Hex digit pairs; "0x" prefixes and the separators space , ; : tab and line feed are allowed.
// Nothing when a group has an odd length or a pair is no hex number; no groups give no bytes.
std::optional<Bytes> parseHex(std::string_view text);
// One byte from two characters in base 16; a leading sign is read as a sign ("+A" is 0A, "-0" is 00).
std::optional<std::uint8_t> hexPair(char first, char second);

// The bytes with the checksum or framing added; a payload too short for it passes unchanged.
Bytes apply(Checksum checksum, const Bytes& bytes);
Bytes bytes(LineEnding ending);
std::string_view label(LineEnding ending);
std::string_view label(Checksum checksum);

// Escaped text for the log: printable ASCII as itself, \t \n \r \\ and \xHH for the rest. Reads back
// through parseText to the same bytes.
std::string display(const Bytes& bytes);
// Upper-case hex pairs separated by single spaces ("01 0A FF").
std::string hex(const Bytes& bytes);

}  // namespace ConsolePayload

template <>
struct RawValues<ConsolePayload::Format> {
    using E = ConsolePayload::Format;
    static constexpr std::array table{
        std::pair{E::text, std::string_view("text")},
        std::pair{E::hex, std::string_view("hex")},
        std::pair{E::osc, std::string_view("osc")},
    };
};

template <>
struct RawValues<ConsolePayload::LineEnding> {
    using E = ConsolePayload::LineEnding;
    static constexpr std::array table{
        std::pair{E::none, std::string_view("none")}, std::pair{E::cr, std::string_view("cr")},
        std::pair{E::lf, std::string_view("lf")},     std::pair{E::crlf, std::string_view("crlf")},
        std::pair{E::null, std::string_view("null")},
    };
};

template <>
struct RawValues<ConsolePayload::Checksum> {
    using E = ConsolePayload::Checksum;
    static constexpr std::array table{
        std::pair{E::none, std::string_view("none")},
        std::pair{E::samsungMDC, std::string_view("samsungMDC")},
        std::pair{E::necBCC, std::string_view("necBCC")},
        std::pair{E::sumAll, std::string_view("sumAll")},
        std::pair{E::novastar, std::string_view("novastar")},
        std::pair{E::xorAll, std::string_view("xorAll")},
        std::pair{E::viscaIP, std::string_view("viscaIP")},
        std::pair{E::rackLink, std::string_view("rackLink")},
        std::pair{E::lengthPrefix, std::string_view("lengthPrefix")},
    };
};
