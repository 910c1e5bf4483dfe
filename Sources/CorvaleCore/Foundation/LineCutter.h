#pragma once
// Cuts a received byte stream into lines at each LF (or at each of the terminator bytes it is made with).
// A CR before the LF stays in the line; two LFs in a row give an empty line; the bytes after the last LF
// wait for the next chunk. Cut at CR and LF alike, a CR LF pair gives the line and then an empty one.
// Lines are decoded as UTF-8 with every invalid sequence replaced by U+FFFD. Each byte is looked at once,
// whatever the chunking. An unfinished line longer than the limit (`maxLine` unless the cutter is made with
// another) is thrown away up to the next terminator, so a peer that never ends a line cannot grow the
// buffer without bound; so is a whole line longer than the limit, however it was cut.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class LineCutter {
public:
    static constexpr std::size_t maxLine = 64 * 1024;

    // `terminators`: the bytes that end a line, each on its own; `limit`: the longest line kept, in bytes.
    explicit LineCutter(std::string_view terminators = "\n", std::size_t limit = maxLine)
        : m_terminators(terminators), m_limit(limit) {}

    // Appends `bytes` and returns the lines they complete, in order.
    std::vector<std::string> feed(std::string_view bytes);
    // Forgets the unfinished line.
    void clear();
    // The bytes of the unfinished line kept so far.
    std::size_t pending() const { return m_buffer.size(); }
    std::size_t limit() const { return m_limit; }
    // Those bytes, undecoded (a login prompt waits here, as it ends no line).
    std::string_view buffered() const { return m_buffer; }

private:
    std::string m_terminators;
    std::size_t m_limit;
    std::string m_buffer;
    bool m_discarding = false;
};
