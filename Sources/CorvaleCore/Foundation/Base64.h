#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding), written and read strictly: reading refuses white
// space, line breaks, characters outside the alphabet, missing or misplaced padding and bits left over
// in the last character, so that one byte string has exactly one accepted text.
#include <optional>
#include <string>
#include <string_view>

namespace Base64 {

// Padded, no line breaks.
std::string encode(std::string_view bytes);
// The bytes of a strictly formed text; nothing for anything else. The empty text gives no bytes.
std::optional<std::string> decode(std::string_view text);

}  // namespace Base64
