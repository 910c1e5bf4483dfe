#include "Audio/ShureWirelessSplitter.h"

#include <algorithm>

#include "Foundation/Text.h"

namespace ShureWireless {

void Splitter::clear() {
    m_buffer.clear();
    m_open = std::string::npos;
    m_scanned = 0;
    m_countedSize = 0;
    m_characters = 0;
}

bool Splitter::overLimit() {
    if (m_buffer.size() > byteLimit) return true;
    if (m_characters + (m_buffer.size() - m_countedSize) < characterLimit) return false;
    m_characters = Text::graphemeBoundaries(m_buffer).size() - 1;
    m_countedSize = m_buffer.size();
    return m_characters >= characterLimit;
}

std::vector<std::string> Splitter::feed(std::string_view text) {
    m_buffer.append(text);
    std::vector<std::string> bodies;
    std::size_t consumed = 0;
    std::size_t from = m_scanned;
    for (;;) {
        if (m_open == std::string::npos) {
            m_open = m_buffer.find('<', std::max(from, consumed));
            if (m_open == std::string::npos) break;
            from = m_open + 1;
        }
        const std::size_t close = m_buffer.find('>', std::max(from, m_open + 1));
        if (close == std::string::npos) break;
        bodies.push_back(Text::trimmed(std::string_view(m_buffer).substr(m_open + 1, close - m_open - 1)));
        consumed = close + 1;
        from = consumed;
        m_open = std::string::npos;
    }
    if (consumed > 0) {
        m_buffer.erase(0, consumed);
        if (m_open != std::string::npos) m_open -= consumed;
        m_countedSize = 0;
        m_characters = 0;
    }
    m_scanned = m_buffer.size();

    if (overLimit()) clear();
    return bodies;
}

}  // namespace ShureWireless
