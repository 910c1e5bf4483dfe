#include "Foundation/LineCutter.h"

#include "Foundation/Text.h"

std::vector<std::string> LineCutter::feed(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t lf = bytes.find_first_of(m_terminators, start);
        if (lf == std::string_view::npos) {
            if (!m_discarding) m_buffer.append(bytes.substr(start));
            if (m_buffer.size() > m_limit) {
                m_buffer.clear();
                m_discarding = true;
            }
            break;
        }
        if (m_discarding) {
            m_discarding = false;  // the overlong line ends here; the next one is whole
        } else if (m_buffer.size() + (lf - start) > m_limit) {
            m_buffer.clear();
        } else if (m_buffer.empty()) {
            lines.push_back(Text::validUtf8(bytes.substr(start, lf - start)));
        } else {
            m_buffer.append(bytes.substr(start, lf - start));
            lines.push_back(Text::validUtf8(m_buffer));
            m_buffer.clear();
        }
        start = lf + 1;
    }
    return lines;
}

void LineCutter::clear() {
    m_buffer.clear();
    m_discarding = false;
}
