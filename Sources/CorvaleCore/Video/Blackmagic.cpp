#include "Video/Blackmagic.h"

#include <charconv>
#include <system_error>

namespace Blackmagic {

std::optional<long long> integer(std::string_view text) {
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    const std::size_t sign = !plus && !text.empty() && text.front() == '-' ? 1 : 0;
    if (text.size() <= sign || text[sign] < '0' || text[sign] > '9') return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace Blackmagic
