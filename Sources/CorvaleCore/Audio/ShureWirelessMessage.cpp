#include "Audio/ShureWirelessMessage.h"

#include <charconv>
#include <iterator>

#include "Foundation/Text.h"

namespace ShureWireless {

namespace {

bool isChannelWord(std::string_view word) {
    if (word.empty() || word.size() > 2) return false;
    if (word.front() == '+' || word.front() == '-') word.remove_prefix(1);
    return Text::isAsciiDigits(word);
}

}  // namespace

std::optional<std::int64_t> readField(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (!Text::isAsciiDigits(text)) return std::nullopt;
    // Read the magnitude as unsigned so that the most negative value still fits.
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    constexpr std::uint64_t maxPositive = std::uint64_t(INT64_MAX);
    if (!negative) {
        if (magnitude > maxPositive) return std::nullopt;
        return std::int64_t(magnitude);
    }
    if (magnitude > maxPositive + 1) return std::nullopt;
    if (magnitude == maxPositive + 1) return INT64_MIN;
    return -std::int64_t(magnitude);
}

std::optional<std::int64_t> readInteger(std::string_view text) { return readField(Text::trimmed(text)); }

std::optional<Message> parse(std::string_view body) {
    std::vector<std::string> words = Text::words(body, " ");
    if (words.empty()) return std::nullopt;
    Message m;
    m.kind = words.front();
    if (m.kind != "REP" && m.kind != "SAMPLE") return std::nullopt;
    std::size_t next = 1;
    if (next < words.size() && isChannelWord(words[next])) {
        m.channel = int(*readField(words[next]));
        ++next;
    }
    if (next >= words.size()) return std::nullopt;
    m.key = words[next++];
    m.fields.assign(std::make_move_iterator(words.begin() + std::ptrdiff_t(next)), std::make_move_iterator(words.end()));

    const std::size_t open = body.find('{');
    const std::size_t close = body.rfind('}');
    if (open != std::string_view::npos && close != std::string_view::npos && open < close)
        m.value = Text::trimmed(body.substr(open + 1, close - open - 1));
    else
        m.value = Text::joined(m.fields, " ");
    return m;
}

}  // namespace ShureWireless
