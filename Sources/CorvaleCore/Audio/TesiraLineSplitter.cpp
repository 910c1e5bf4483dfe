#include "Audio/TesiraLineSplitter.h"

#include "Foundation/Text.h"

namespace Tesira {

std::vector<std::string> LineSplitter::feed(std::string_view bytes) {
    std::vector<std::string> lines;
    // The text held before this read has no line break: every break is taken as soon as it arrives.
    const std::size_t from = m_buffer.size();
    m_buffer += Text::validUtf8(bytes);
    std::size_t start = 0;
    for (std::size_t stop = m_buffer.find_first_of("\r\n", from); stop != std::string::npos;
         stop = m_buffer.find_first_of("\r\n", start)) {
        const std::size_t length = stop - start;
        if (!m_discarding && length <= m_limit) lines.emplace_back(m_buffer, start, length);
        m_discarding = false;
        start = stop + 1;
        if (m_buffer[stop] == '\r' && start < m_buffer.size() && m_buffer[start] == '\n') ++start;
    }
    m_buffer.erase(0, start);
    if (m_discarding || m_buffer.size() > m_limit) {
        m_discarding = true;
        m_buffer.clear();
    }
    return lines;
}

void LineSplitter::clear() {
    m_buffer.clear();
    m_discarding = false;
}

}  // namespace Tesira
