#include "Foundation/TerminalStream.h"

namespace {

constexpr char esc = 0x1B;
constexpr char bel = 0x07;

bool inRange(char c, unsigned low, unsigned high) {
    const auto u = static_cast<unsigned char>(c);
    return u >= low && u <= high;
}

// Whether a byte outside an escape sequence shows as it is: all but ESC, DEL and the C0 control bytes other
// than tab, LF and CR.
bool showsAsItIs(char c) { return (!inRange(c, 0x00, 0x1F) || c == '\t' || c == '\n' || c == '\r') && c != 0x7F; }

bool isParameter(char c) { return inRange(c, 0x30, 0x3F); }
bool isIntermediate(char c) { return inRange(c, 0x20, 0x2F); }

}  // namespace

bool TerminalStream::take(char c) {
    switch (m_state) {
    case State::text: return false;
    case State::escape:
        if (c == '[') {
            m_state = State::csiParameters;
            return true;
        }
        if (c == ']' || c == 'P' || c == '^' || c == '_' || c == 'X') {
            m_state = State::string;
            return true;
        }
        [[fallthrough]];
    case State::escapeIntermediate:
        if (isIntermediate(c)) {
            m_state = State::escapeIntermediate;
            return true;
        }
        m_state = State::text;
        return inRange(c, 0x30, 0x7E);
    case State::csiParameters:
        if (isParameter(c)) return true;
        [[fallthrough]];
    case State::csiIntermediate:
        if (isIntermediate(c)) {
            m_state = State::csiIntermediate;
            return true;
        }
        // The final byte ends the sequence; any other byte ends a broken one without being part of it.
        m_state = State::text;
        return inRange(c, 0x40, 0x7E);
    case State::stringEscape:
        if (c == '\\') {
            m_state = State::text;
            return true;
        }
        m_state = State::string;
        [[fallthrough]];
    case State::string:
        if (c == bel) m_state = State::text;
        if (c == esc) m_state = State::stringEscape;
        return true;
    }
    return false;
}

void TerminalStream::feed(std::string_view bytes, std::string& out) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (m_state == State::text) {
            // A run of text that shows as it is goes over whole.
            std::size_t end = i;
            while (end < bytes.size() && showsAsItIs(bytes[end])) ++end;
            out.append(bytes.substr(i, end - i));
            i = end;
            if (i == bytes.size()) break;
        }
        const char c = bytes[i++];
        if (take(c)) continue;
        if (c == esc) {
            m_state = State::escape;
            continue;
        }
        if (showsAsItIs(c)) out.push_back(c);
    }
}
