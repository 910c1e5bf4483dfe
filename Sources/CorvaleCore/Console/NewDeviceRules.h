#pragma once
// The rules of the new console device sheet: the template search, the hosts offered from the ping lists,
// the sections of the template list and the device the sheet makes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Console/Console.h"
#include "Console/ConsoleTemplate.h"
#include "Ping/Ping.h"

namespace NewDeviceRules {

// The identifier of the "Blank device" row (any identifier no template has means the same).
inline constexpr const char* blankID = "blank";
inline constexpr const char* initialTemplateID = "pjlink";

// Whether the template passes the search: the search trimmed of white space and lower-cased must occur in
// the lower-cased name, category label, notes, transport text or decimal port; an empty search passes all.
bool matches(const ConsoleTemplate& t, std::string_view search);

// One section of the template list: a category with its matching templates, in catalogue order.
struct Section {
    ConsoleTemplate::Category category;
    std::vector<ConsoleTemplate> templates;
};
// The category sections in category order; a category without a matching template has none.
std::vector<Section> sections(const std::vector<ConsoleTemplate>& templates, std::string_view search);

// Ping-list targets offered as hosts: every list's targets in order, the first of each exact host text.
std::vector<PingTarget> pingHosts(const std::vector<PingGroup>& groups);

// "Search 235 templates".
std::string searchPlaceholder(std::size_t templateCount);
// The name field's placeholder: the chosen template's name, or "My device".
std::string namePlaceholder(const std::vector<ConsoleTemplate>& templates, const std::optional<std::string>& templateID);
// "TCP port 4352".
std::string connectionText(const ConsoleTemplate& t);

// The device the sheet makes: from the chosen template (its name when the trimmed name is empty), or a
// blank TCP device on port 23 named "New device" when the name is empty.
ConsoleDevice create(const std::vector<ConsoleTemplate>& templates, const std::optional<std::string>& templateID,
                     std::string_view name, std::string_view host);

}  // namespace NewDeviceRules
