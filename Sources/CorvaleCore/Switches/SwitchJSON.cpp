#include "Switches/SwitchJSON.h"

#include <cmath>

#include "Foundation/JsonRead.h"
#include "Foundation/Text.h"

namespace SwitchJSON {

namespace {

// 2^63 as a double: the first value past the signed 64-bit range.
constexpr double twoToThe63 = 9223372036854775808.0;

std::optional<std::int64_t> fromDouble(double d) {
    if (!std::isfinite(d) || d < -twoToThe63 || d >= twoToThe63) return std::nullopt;
    return static_cast<std::int64_t>(d);
}

}  // namespace

std::optional<Json> parse(std::string_view bytes) { return JsonRead::parseLimited(bytes); }

const Json& orNull(const std::optional<Json>& value) {
    static const Json null;
    return value ? *value : null;
}

const Json& member(const Json& object, std::string_view key) {
    static const Json null;
    if (!object.is_object()) return null;
    const auto it = object.find(key);
    return it == object.end() ? null : *it;
}

std::optional<std::int64_t> wholeNumber(const Json& value) {
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::trunc(d) != d) return std::nullopt;
        return fromDouble(d);
    }
    return std::nullopt;
}

std::optional<std::int64_t> truncatedNumber(const Json& value) {
    if (value.is_number_float()) return fromDouble(std::trunc(value.get<double>()));
    return wholeNumber(value);
}

std::optional<std::string> text(const Json& value) {
    if (value.is_string()) {
        std::string trimmed = Text::trimmed(value.get_ref<const std::string&>());
        if (trimmed.empty()) return std::nullopt;
        return trimmed;
    }
    if (const auto n = wholeNumber(value)) return Text::formatInt(*n);
    return std::nullopt;
}

std::optional<std::int64_t> decimalInteger(std::string_view s) {
    if (s.empty()) return std::nullopt;
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (!Text::isAsciiDigits(s)) return std::nullopt;
    // Accumulate toward the negative side, which holds one more value than the positive.
    std::int64_t v = 0;
    for (char c : s) {
        const int digit = c - '0';
        if (v < (INT64_MIN + digit) / 10) return std::nullopt;
        v = v * 10 - digit;
    }
    if (negative) return v;
    if (v == INT64_MIN) return std::nullopt;
    return -v;
}

std::optional<std::int64_t> integer(const Json& value) {
    if (value.is_number()) return truncatedNumber(value);
    if (value.is_string()) return decimalInteger(Text::trimmed(value.get_ref<const std::string&>()));
    return std::nullopt;
}

std::optional<std::string> compact(const Json& value) {
    try {
        return value.dump();
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> compactEscapingSlash(const Json& value) {
    auto out = compact(value);
    // "/" can only occur inside strings of JSON text, so a plain replacement is exact.
    if (out) *out = Text::replacingAll(*out, "/", "\\/");
    return out;
}

}  // namespace SwitchJSON
