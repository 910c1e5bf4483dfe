#pragma once
// Cuts the byte stream of a Q-SYS connection into messages: each is one JSON text followed by a zero
// byte. A connection keeps one framer and clears it when it connects again.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace QSYS {

class Framer {
public:
    // A message still unfinished past this many bytes is dropped up to its zero byte, so a peer that never
    // ends one cannot grow memory without bound. Large designs answer in hundreds of kilobytes.
    static constexpr std::size_t defaultLimit = 16 * 1024 * 1024;

    explicit Framer(std::size_t limit = defaultLimit) : m_limit(limit) {}

    // Appends `bytes` and returns the JSON objects of the messages they complete, in arrival order.
    // A piece that is not a JSON object (invalid JSON, empty, a top-level array or scalar) is dropped
    // without notice, and so is a piece longer than the limit; the bytes after the last zero byte wait
    // for the next call. Each byte is searched once, whatever the chunking.
    std::vector<nlohmann::json> feed(std::string_view bytes);
    // Forgets the unfinished message.
    void clear();
    // The bytes of the unfinished message kept so far.
    std::size_t pending() const { return m_buffer.size(); }

private:
    std::string m_buffer;
    // How much of m_buffer is known to hold no zero byte.
    std::size_t m_scanned = 0;
    std::size_t m_limit;
    // The unfinished message went past the limit: its bytes up to the next zero byte are dropped.
    bool m_discarding = false;
};

}  // namespace QSYS
