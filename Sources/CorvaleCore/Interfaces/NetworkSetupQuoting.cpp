#include "Interfaces/NetworkSetup.h"
#include "Foundation/Text.h"

namespace NetworkSetup {

std::string shellQuote(std::string_view text) {
    return "'" + Text::replacingAll(text, "'", "'\\''") + "'";
}

std::string shellScript(const std::vector<CommandLine>& lines) {
    std::vector<std::string> joinedLines;
    joinedLines.reserve(lines.size());
    for (const auto& line : lines) {
        std::vector<std::string> quoted;
        quoted.reserve(line.size());
        for (const auto& element : line) quoted.push_back(shellQuote(element));
        joinedLines.push_back(Text::joined(quoted, " "));
    }
    return Text::joined(joinedLines, " && ");
}

std::string appleScriptString(std::string_view text) {
    const std::string escapedBackslashes = Text::replacingAll(text, "\\", "\\\\");
    return "\"" + Text::replacingAll(escapedBackslashes, "\"", "\\\"") + "\"";
}

bool outputIndicatesError(std::string_view output) {
    const std::string lower = Text::lowercased(output);
    return Text::contains(lower, "error") || Text::contains(lower, "not valid") ||
           Text::contains(lower, "not a recognized");
}

}  // namespace NetworkSetup
