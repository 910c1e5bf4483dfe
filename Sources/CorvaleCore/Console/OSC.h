#pragma once
// Open Sound Control 1.0 messages, built from one line of text: an address, then arguments separated
// by spaces, with double quotes grouping text that holds spaces.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace OSC {

// One argument: an int, a float or a text. Floats compare by value (NaN equals nothing, +0 equals -0).
using Arg = std::variant<std::int32_t, float, std::string>;

// The text's UTF-8 bytes, a NUL, then NULs up to a multiple of four bytes.
std::vector<std::uint8_t> padded(std::string_view text);
// The address, the type tags ("," and i, f or s per argument), then the arguments (big-endian numbers).
std::vector<std::uint8_t> message(std::string_view address, const std::vector<Arg>& args);
// The message a line stands for; nothing when the line has no token or the first does not begin with "/".
std::optional<std::vector<std::uint8_t>> parse(std::string_view line);

}  // namespace OSC
