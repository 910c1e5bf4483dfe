#pragma once
// What a terminal shows of the text a device sent. Command-line devices dress their prompts in ANSI
// sequences (a colour and its reset, an erase to the end of the line) and pad them with NUL or other control
// bytes; the prompt the user reads is what is left once those are taken out.
#include <string>
#include <string_view>

namespace TerminalText {

// The text without its escape sequences and control bytes: CSI sequences (ESC "[" … final byte), string
// sequences (ESC "]", "P", "^", "_" or "X" up to BEL or ESC "\"), the other escapes (ESC, intermediate
// bytes, one final byte), an escape cut off by the end of the text, and every C0 control byte and DEL
// except tab, LF and CR. Everything else stays byte for byte.
std::string shown(std::string_view text);

}  // namespace TerminalText
