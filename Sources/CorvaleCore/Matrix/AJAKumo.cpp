#include "Matrix/AJAKumo.h"

#include <unicode/uchar.h>

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "Foundation/JsonRead.h"
#include "Foundation/Text.h"

namespace AJAKumo {

namespace {

constexpr std::string_view configPath = "/config?action=";
constexpr std::string_view configID = "&configid=0&paramid=";

void appendEscaped(std::string& out, std::string_view bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += '%';
        out += hex[b >> 4];
        out += hex[b & 0x0F];
    }
}

// A JSON number as decimal text: whole values without a fraction, others in their shortest form.
std::string numberText(const nlohmann::json& number) {
    if (number.is_number_integer()) return number.dump();
    const double d = number.get<double>();
    if (std::trunc(d) == d && std::fabs(d) < 9223372036854775808.0) return std::to_string(static_cast<std::int64_t>(d));
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    if (ec != std::errc()) return number.dump();
    return std::string(buffer, end);
}

}  // namespace

std::string get(std::string_view param) {
    return std::string(configPath) + "get" + std::string(configID) + std::string(param) + "&alt=json";
}

std::string set(std::string_view param, std::string_view value) {
    return std::string(configPath) + "set" + std::string(configID) + std::string(param) + "&value=" + encoded(value);
}

std::string encoded(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size();) {
        const std::size_t at = i;
        // A byte that is not UTF-8 decodes as U+FFFD, a symbol, so it is escaped as the byte it is.
        const char32_t c = Text::decodeUtf8(value, i);
        const std::string_view bytes = value.substr(at, i - at);
        if ((U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0)
            out += bytes;
        else
            appendEscaped(out, bytes);
    }
    return out;
}

std::string destinationStatus(std::int64_t destination) {
    return "eParamID_XPT_Destination" + std::to_string(destination) + "_Status";
}

std::string sourceLine(std::int64_t source, std::int64_t line) {
    return "eParamID_XPT_Source" + std::to_string(source) + "_Line_" + std::to_string(line);
}

std::string destinationLine(std::int64_t destination, std::int64_t line) {
    return "eParamID_XPT_Destination" + std::to_string(destination) + "_Line_" + std::to_string(line);
}

std::optional<Size> size(std::int64_t productID) {
    switch (productID) {
    case 1: return Size{16, 16};
    case 2: return Size{16, 4};
    case 3: return Size{32, 32};
    case 5: return Size{64, 64};
    default: return std::nullopt;
    }
}

std::optional<std::string> value(std::string_view body) {
    const auto json = JsonRead::parseLimited(body);
    if (json && json->is_object()) {
        const auto it = json->find("value");
        if (it != json->end()) {
            if (it->is_string()) return it->get<std::string>();
            if (it->is_boolean()) return it->get<bool>() ? "1" : "0";
            if (it->is_number()) return numberText(*it);
        }
    }
    // Some firmware answers with the bare value, or with an error page.
    const std::string text = Text::trimmedAll(Text::validUtf8(body));
    if (text.empty() || text.front() == '<') return std::nullopt;
    return text;
}

}  // namespace AJAKumo
