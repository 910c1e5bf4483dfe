#pragma once
// Cuts the text received from a Tesira server into lines. Each read is decoded as UTF-8 on its own, with
// invalid sequences replaced by U+FFFD. A line ends at a line feed, a carriage return, or a carriage return
// followed by a line feed within the text held; a carriage return that ends a read ends its line at once,
// so a line feed at the start of the next read gives an empty line. Nothing is trimmed.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Tesira {

class LineSplitter {
public:
    // A line still unfinished past this many bytes is dropped up to the next line break, so a server that
    // never ends a line cannot grow memory without bound.
    static constexpr std::size_t defaultLimit = 1024 * 1024;

    explicit LineSplitter(std::size_t limit = defaultLimit) : m_limit(limit) {}

    // Appends one read and returns the lines it completes, in order. A line longer than the limit is
    // dropped whether it came in one read or in many.
    std::vector<std::string> feed(std::string_view bytes);
    // Forgets the unfinished line.
    void clear();
    // The bytes of the unfinished line kept so far.
    std::size_t pending() const { return m_buffer.size(); }

private:
    std::string m_buffer;
    std::size_t m_limit;
    // The unfinished line went past the limit: its text up to the next line break is dropped.
    bool m_discarding = false;
};

}  // namespace Tesira
