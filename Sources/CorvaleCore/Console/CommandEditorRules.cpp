#include "Console/CommandEditorRules.h"

namespace CommandEditorRules {

Preview preview(const ConsoleCommand& command) {
    const auto bytes = command.bytes();
    if (!bytes) return {"Invalid hex", true};
    return {ConsolePayload::hex(*bytes), false};
}

bool canSave(const ConsoleCommand& command) { return !command.name.empty() && command.bytes().has_value(); }

std::optional<std::string> storedPath(const std::string& field) {
    if (field.empty()) return std::nullopt;
    return field;
}

std::optional<ConsolePayload::Checksum> storedChecksum(ConsolePayload::Checksum picked) {
    if (picked == ConsolePayload::Checksum::none) return std::nullopt;
    return picked;
}

}  // namespace CommandEditorRules
