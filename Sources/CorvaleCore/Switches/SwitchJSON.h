#pragma once
// JSON helpers shared by the three switch families: parsing with a nesting limit, the tolerant text and
// integer rules, and compact writing that never throws.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace SwitchJSON {

using Json = nlohmann::json;

// Any top-level value; nothing for bytes that are not JSON (or nest deeper than JsonRead::maxDepth).
std::optional<Json> parse(std::string_view bytes);

// A missing value is read as JSON null; every reader treats both alike.
const Json& orNull(const std::optional<Json>& value);
const Json& member(const Json& object, std::string_view key);  // null unless an object with that key

// A whole-valued number that fits a signed 64-bit integer.
std::optional<std::int64_t> wholeNumber(const Json& value);
// Any finite number truncated toward zero, when the result fits a signed 64-bit integer.
std::optional<std::int64_t> truncatedNumber(const Json& value);

// Text rule: a text trimmed of white space other than line breaks (empty gives nothing); a whole
// number in decimal; nothing for anything else (a boolean included).
std::optional<std::string> text(const Json& value);
// Integer rule: a number truncated toward zero; a trimmed text of an optional sign and decimal digits;
// nothing for anything else (a boolean included) or a value outside the signed 64-bit range.
std::optional<std::int64_t> integer(const Json& value);
// Strict reading of a decimal integer text: optional "+" or "-", digits only, within 64 bits.
std::optional<std::int64_t> decimalInteger(std::string_view text);

// Compact JSON; nothing when a text in it is not valid UTF-8.
std::optional<std::string> compact(const Json& value);
// Compact JSON with "/" written as "\/".
std::optional<std::string> compactEscapingSlash(const Json& value);

}  // namespace SwitchJSON
