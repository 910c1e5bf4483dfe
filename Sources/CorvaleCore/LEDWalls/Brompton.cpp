#include "LEDWalls/Brompton.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "Foundation/JsonRead.h"
#include "Foundation/Text.h"

namespace Brompton {

namespace {

using Json = nlohmann::json;

bool isHostNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

bool isIPv6Char(char c) {
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' || c == '.';
}

// A name or dotted address, or a bracketed IPv6 address, then an optional ":port" of 0…65535.
bool isAuthority(std::string_view host) {
    std::string_view rest;
    if (!host.empty() && host.front() == '[') {
        const auto close = host.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        for (const char c : host.substr(1, close - 1))
            if (!isIPv6Char(c)) return false;
        rest = host.substr(close + 1);
    } else {
        const auto colon = host.find(':');
        const auto name = host.substr(0, colon);
        if (name.empty()) return false;
        for (const char c : name)
            if (!isHostNameChar(c)) return false;
        rest = colon == std::string_view::npos ? std::string_view() : host.substr(colon);
    }
    if (rest.empty()) return true;
    if (rest.front() != ':') return false;
    const auto port = rest.substr(1);
    if (!Text::isAsciiDigits(port)) return false;
    const auto number = Text::parseUInt(port);
    return number && *number <= 65535;
}

bool isResourcePath(std::string_view path) {
    for (const char c : path)
        if (!(isHostNameChar(c) || c == '/')) return false;
    return true;
}

std::optional<Json> parseObject(std::string_view reply) {
    auto json = JsonRead::parseLimited(reply);
    if (!json || !json->is_object()) return std::nullopt;
    return json;
}

std::string decimalText(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// A whole decimal number: an optional sign, then digits only, within the 64-bit range.
std::optional<std::int64_t> parseDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (!Text::isAsciiDigits(text)) return std::nullopt;
    // Parse the digits with the sign in place so that the most negative value fits.
    const std::string signedText = (negative ? "-" : "") + std::string(text);
    std::int64_t out = 0;
    const auto [end, ec] = std::from_chars(signedText.data(), signedText.data() + signedText.size(), out);
    if (ec != std::errc() || end != signedText.data() + signedText.size()) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> url(std::string_view host, std::string_view path) {
    if (!isAuthority(host) || !isResourcePath(path)) return std::nullopt;
    std::string out = "http://";
    out += host;
    out += "/api/";
    out += path;
    return out;
}

std::optional<std::string> url(std::string_view host, Path path) { return url(host, toRaw(path)); }

std::optional<std::string> body(const WriteValue& value) {
    Json object = Json::object();
    std::visit([&](const auto& v) { object["data"] = v; }, value);
    try {
        return object.dump();
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

std::optional<Json> value(std::string_view reply) {
    auto object = parseObject(reply);
    if (!object || object->contains("response-code") || object->size() != 1) return std::nullopt;
    // Moved out, not copied: a copy walks the whole value again.
    return std::move(object->begin().value());
}

std::optional<std::string> error(std::string_view reply) {
    const auto object = parseObject(reply);
    if (!object) return std::nullopt;
    const auto found = object->find("response-code");
    if (found == object->end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

std::optional<std::string> textOf(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
    if (value.is_number_integer()) return value.dump();  // signed and unsigned alike
    if (value.is_number_float()) return decimalText(value.get<double>());
    return std::nullopt;
}

std::optional<std::int64_t> integerOf(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return std::int64_t(v);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double t = std::trunc(value.get<double>());
        // 2^63 is exactly representable; every double below it and at or above -2^63 converts safely.
        constexpr double limit = 9223372036854775808.0;
        if (!(t >= -limit && t < limit)) return std::nullopt;
        return std::int64_t(t);
    }
    if (value.is_string()) return parseDecimal(value.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<bool> booleanOf(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return value.get<std::int64_t>() != 0;  // unsigned zero reads as zero too
    if (value.is_number_float()) return value.get<double>() != 0.0;
    if (value.is_string()) return value.get_ref<const std::string&>() == "true";
    return std::nullopt;
}

void State::apply(Path path, const Json& value) {
    switch (path) {
        case Path::processorName:
            if (auto text = textOf(value)) name = std::move(*text);
            break;
        case Path::processorType:
            if (auto text = textOf(value)) type = std::move(*text);
            break;
        case Path::project:
            if (auto text = textOf(value)) project = std::move(*text);
            break;
        case Path::brightness:
            brightness = integerOf(value);
            break;
        case Path::blackout:
            blackout = booleanOf(value);
            break;
        case Path::freeze:
            freeze = booleanOf(value);
            break;
        case Path::testPattern:
            testPattern = booleanOf(value);
            break;
        case Path::testPatternType:
            pattern = textOf(value);
            break;
        case Path::presetNumber:
            preset = integerOf(value);
            break;
        case Path::presetName:
            presetName = textOf(value);
            break;
        case Path::inputType:
            inputType = textOf(value);
            break;
        case Path::inputNumber:
            inputNumber = integerOf(value);
            break;
    }
}

}  // namespace Brompton
