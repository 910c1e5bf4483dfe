#pragma once
// The rules of the command editor: the byte preview, when Save is allowed, and how its fields store.
#include <optional>
#include <string>

#include "Console/Console.h"
#include "Console/ConsolePayload.h"

namespace CommandEditorRules {

// What the command would send, as hex pairs; "Invalid hex" (shown in red) when it does not encode,
// whether a hex payload or an OSC line is at fault.
struct Preview {
    std::string text;
    bool invalid = false;
    bool operator==(const Preview&) const = default;
};
Preview preview(const ConsoleCommand& command);

// Save needs a name (spaces count) and bytes.
bool canSave(const ConsoleCommand& command);

// The checksum row is left out for OSC commands; the chosen kind still applies.
inline bool showsChecksum(ConsolePayload::Format format) { return format != ConsolePayload::Format::osc; }

// An emptied path field stores no path; "None" under checksum stores no checksum.
std::optional<std::string> storedPath(const std::string& field);
std::optional<ConsolePayload::Checksum> storedChecksum(ConsolePayload::Checksum picked);

}  // namespace CommandEditorRules
