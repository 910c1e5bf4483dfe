#include "Foundation/TerminalText.h"

#include "Foundation/TerminalStream.h"

namespace TerminalText {

std::string shown(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    TerminalStream().feed(text, out);
    return out;
}

}  // namespace TerminalText
