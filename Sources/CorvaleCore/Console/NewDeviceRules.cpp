#include "Console/NewDeviceRules.h"

#include <set>

#include "Console/ConsoleCatalogue.h"
#include "Foundation/Text.h"

namespace NewDeviceRules {

using namespace Text;

bool matches(const ConsoleTemplate& t, std::string_view search) {
    const std::string query = lowercasedUnicode(trimmed(search));
    if (query.empty()) return true;
    const std::string texts[] = {t.name, std::string(toRaw(t.category)), t.notes, std::string(toRaw(t.transport)),
                                 std::to_string(t.port)};
    for (const auto& text : texts)
        if (contains(lowercasedUnicode(text), query)) return true;
    return false;
}

std::vector<Section> sections(const std::vector<ConsoleTemplate>& templates, std::string_view search) {
    std::vector<Section> out;
    for (const auto category : allCases<ConsoleTemplate::Category>()) {
        Section section{category, {}};
        for (const auto& t : templates)
            if (t.category == category && matches(t, search)) section.templates.push_back(t);
        if (!section.templates.empty()) out.push_back(std::move(section));
    }
    return out;
}

std::vector<PingTarget> pingHosts(const std::vector<PingGroup>& groups) {
    std::vector<PingTarget> hosts;
    std::set<std::string> seen;
    for (const auto& group : groups)
        for (const auto& target : group.targets)
            if (seen.insert(target.host).second) hosts.push_back(target);
    return hosts;
}

std::string searchPlaceholder(std::size_t templateCount) { return "Search " + std::to_string(templateCount) + " templates"; }

std::string namePlaceholder(const std::vector<ConsoleTemplate>& templates, const std::optional<std::string>& templateID) {
    if (const auto t = ConsoleCatalogue::find(templates, templateID)) return t->name;
    return "My device";
}

std::string connectionText(const ConsoleTemplate& t) {
    return std::string(toRaw(t.transport)) + " port " + std::to_string(t.port);
}

ConsoleDevice create(const std::vector<ConsoleTemplate>& templates, const std::optional<std::string>& templateID,
                     std::string_view name, std::string_view host) {
    const std::string trimmedName = trimmed(name);
    const std::string trimmedHost = trimmed(host);
    if (const auto t = ConsoleCatalogue::find(templates, templateID))
        return t->makeDevice(trimmedName.empty() ? std::nullopt : std::optional<std::string>(trimmedName), trimmedHost);
    ConsoleDevice device;
    device.id = Uuid::random();
    device.name = trimmedName.empty() ? std::string("New device") : trimmedName;
    device.host = trimmedHost;
    device.port = 23;
    device.transport = ConsoleDevice::Transport::tcp;
    return device;
}

}  // namespace NewDeviceRules
