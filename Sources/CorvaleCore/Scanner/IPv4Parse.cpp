#include "Scanner/IPv4Parse.h"

#include <charconv>
#include <vector>

namespace IPv4Parse {

std::optional<std::uint32_t> value(std::string_view text) {
    std::vector<std::uint32_t> numbers;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('.', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        std::uint32_t number = 0;
        const auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
        if (ec != std::errc() || p != piece.data() + piece.size()) continue;
        numbers.push_back(number);
        if (numbers.size() > 4) return std::nullopt;
    }
    if (numbers.size() != 4) return std::nullopt;
    std::uint32_t out = 0;
    for (std::uint32_t number : numbers) {
        if (number > 255) return std::nullopt;
        out = out << 8 | number;
    }
    return out;
}

}  // namespace IPv4Parse
