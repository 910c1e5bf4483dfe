#pragma once
// Cuts the text received on a Shure connection into message bodies. Replies arrive as an unframed
// stream: a read may hold half a message, several messages, or stray text between them. Each connection
// owner keeps its own splitter.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ShureWireless {

class Splitter {
public:
    // What is left once the complete messages are removed is dropped when it reaches this many
    // user-perceived characters, so a peer that never closes a "<" cannot grow memory without limit.
    static constexpr std::size_t characterLimit = 8193;
    // Also dropped above this many bytes: one "<" followed by endless combining marks is still one
    // user-perceived character.
    static constexpr std::size_t byteLimit = 65536;

    // Appends the text and returns the bodies of the complete messages at the front of the buffer, in
    // order: the text between a "<" and the first ">" after it, trimmed of spaces and tabs (not line
    // breaks). Text before a "<" leaves only together with the next complete message.
    std::vector<std::string> feed(std::string_view text);

    const std::string& buffer() const { return m_buffer; }

private:
    void clear();
    bool overLimit();

    std::string m_buffer;
    // Where the last feed stopped looking, so bytes already searched are not searched again: the
    // first "<" (npos while there is none), and how far the buffer holds no "<" (or, with one, no ">").
    std::size_t m_open = std::string::npos;
    std::size_t m_scanned = 0;
    // The last count of user-perceived characters, and the buffer's size then. Each appended byte adds
    // at most one character, so no count is needed before the limit could have been reached: a long
    // run of combining marks is counted every few thousand bytes, not on every read.
    std::size_t m_countedSize = 0;
    std::size_t m_characters = 0;
};

}  // namespace ShureWireless
