#pragma once
// The Luminex GigaCore REST conventions: reply decoding, the tolerant readers every reader of the
// switch's replies uses, request bodies and refused requests.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Switches/MACAddress.h"

namespace Luminex {

using Json = nlohmann::json;

// The MAC key of every map and comparison: the one routine shared with the other switch tools.
using UniFi::normalizeMAC;

struct Failure {
    std::optional<std::int64_t> code;  // the HTTP status, where there is one
    std::string message;               // shown to the user unchanged
    bool operator==(const Failure&) const = default;
};

// Any top-level value; nothing for bytes that are not JSON.
std::optional<Json> json(std::string_view bytes);

// The records of a value: the value itself when it is an array of objects only, else (with a key)
// the member under that key when it is one. The pointers point into `value`.
std::vector<const Json*> dicts(const Json& value, std::optional<std::string_view> key = std::nullopt);

// Tolerant readers; a missing value is passed as JSON null.
std::optional<std::string> str(const Json& value);       // trimmed text, or a whole number in decimal
std::optional<std::int64_t> integer(const Json& value);  // numbers truncated; "+7" and " -7 " texts
std::optional<bool> boolean(const Json& value);          // true, 2, "On", "enabled"…; other texts false
std::vector<std::int64_t> ints(const Json& value);       // the readable elements of an array

// Compact JSON with sorted keys and "/" written as "\/"; "null" when the value cannot be written.
std::string body(const Json& value);

Failure failure(std::int64_t status, std::string_view body);

}  // namespace Luminex
