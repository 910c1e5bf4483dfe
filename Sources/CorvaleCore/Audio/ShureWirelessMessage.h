#pragma once
// One reply of Shure's command-string protocol (plain text over TCP 2202, each message between "<" and
// ">"), and the reading of a message body. Every Shure connection of the program reads its replies here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ShureWireless {

inline constexpr std::uint16_t port = 2202;

struct Message {
    std::string kind;            // "REP" or "SAMPLE"
    std::optional<int> channel;  // a one- or two-character integer after the kind
    std::string key;
    // The text between the body's first "{" and last "}", trimmed; otherwise the fields joined by spaces.
    std::string value;
    std::vector<std::string> fields;  // the words after the key; braces stay inside them
    bool operator==(const Message&) const = default;
};

// A body as the splitter returns it (brackets removed) to a message; nothing unless the first word is
// exactly "REP" or "SAMPLE" and a key follows. Words are split at the space character only.
std::optional<Message> parse(std::string_view body);

// A decimal integer with at most one leading sign, at least one digit and nothing else, fitting 64 bits.
// readInteger first trims spaces and tabs (Unicode space separators and the tab) (a reply value); readField does not (a word never holds a space).
std::optional<std::int64_t> readInteger(std::string_view text);
std::optional<std::int64_t> readField(std::string_view text);

}  // namespace ShureWireless
