#include "Audio/QSYSFramer.h"

#include "Foundation/JsonRead.h"

namespace QSYS {

std::vector<nlohmann::json> Framer::feed(std::string_view bytes) {
    std::vector<nlohmann::json> messages;
    m_buffer.append(bytes);
    std::size_t start = 0;
    for (std::size_t zero = m_buffer.find('\0', m_scanned); zero != std::string::npos;
         zero = m_buffer.find('\0', start)) {
        const std::size_t length = zero - start;
        // A piece past the limit is dropped whether it came in one read or in many.
        if (!m_discarding && length <= m_limit) {
            const char* first = m_buffer.data() + start;
            auto json = JsonRead::parseLimited(std::string_view(first, length));
            if (json && json->is_object()) messages.push_back(std::move(*json));
        }
        m_discarding = false;
        start = zero + 1;
    }
    // One erase per call: the bytes kept are those after the last zero byte of this chunk.
    m_buffer.erase(0, start);
    if (m_discarding || m_buffer.size() > m_limit) {
        m_discarding = true;
        m_buffer.clear();
    }
    m_scanned = m_buffer.size();
    return messages;
}

void Framer::clear() {
    m_buffer.clear();
    m_scanned = 0;
    m_discarding = false;
}

}  // namespace QSYS
