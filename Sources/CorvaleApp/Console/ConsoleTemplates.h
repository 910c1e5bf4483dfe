#pragma once
// The device template catalogue shipped with the program (the resource "ConsoleTemplates.json"), read and
// checked once, on first use, into one list for the whole process. Safe to touch first from several
// threads at once; immutable afterwards. A catalogue that fails its checks gives no templates and a
// message saying why, which the application shows at start.
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "Console/ConsoleTemplate.h"

namespace ConsoleTemplates {

inline constexpr const char* resourcePath = ":/ConsoleTemplates.json";

// Every template, in catalogue order.
const std::vector<ConsoleTemplate>& all();
// Why the catalogue could not be read; none when it was.
const std::optional<QString>& loadError();
// The first template with that id (case counts); none for an absent id or one no template has.
std::optional<ConsoleTemplate> find(const std::optional<std::string>& id);

// Reads a catalogue file: its templates, or the message that says what is wrong with it.
struct Loaded {
    std::vector<ConsoleTemplate> templates;
    std::optional<QString> error;
};
Loaded load(const QString& path);

}  // namespace ConsoleTemplates
