#pragma once
// What a terminal shows of a stream of received bytes, chunk by chunk: the same text TerminalText::shown
// gives for the bytes joined, whatever the chunking. An escape sequence that a chunk's end cuts is
// remembered by its state alone (never its bytes), so a title that never ends costs nothing to hold.
#include <string>
#include <string_view>

class TerminalStream {
public:
    // Appends to `out` what `bytes` show.
    void feed(std::string_view bytes, std::string& out);
    std::string feed(std::string_view bytes) {
        std::string out;
        feed(bytes, out);
        return out;
    }
    // Forgets an escape sequence under way (a new connection).
    void reset() { m_state = State::text; }

private:
    enum class State {
        text,
        escape,             // after ESC
        escapeIntermediate, // ESC and intermediate bytes: one final byte ends it
        csiParameters,      // ESC "[" and parameter bytes
        csiIntermediate,    // ... and intermediate bytes
        string,             // ESC "]", "P", "^", "_" or "X": up to BEL or ESC "\"
        stringEscape,       // an ESC inside the string
    };
    // Takes `c` into the sequence under way; false when the sequence has ended without it.
    bool take(char c);

    State m_state = State::text;
};
