#include "Shell/ToolChoices.h"

bool ToolChoices::isShown(Tool tool) const {
    const auto it = choices.find(std::string(tool.rawValue()));
    return it != choices.end() ? it->second : tool.shownByDefault();
}

void ToolChoices::set(Tool tool, bool shown) { choices[std::string(tool.rawValue())] = shown; }

void ToolChoices::showAll() {
    for (Tool tool : Tool::allCases()) set(tool, true);
}

void ToolChoices::resetToDefaults() { choices.clear(); }

bool ToolChoices::isDefault() const {
    for (Tool tool : Tool::allCases())
        if (isShown(tool) != tool.shownByDefault()) return false;
    return true;
}

std::vector<Tool> ToolChoices::visible() const {
    std::vector<Tool> out;
    for (Tool tool : Tool::allCases())
        if (isShown(tool)) out.push_back(tool);
    return out;
}

std::set<std::string> ToolChoices::hidden() const {
    std::set<std::string> out;
    for (Tool tool : Tool::allCases())
        if (!isShown(tool)) out.emplace(tool.rawValue());
    return out;
}

void ToolChoices::mergeLegacyHidden(const std::vector<std::string>& names) {
    for (const std::string& name : names) choices.try_emplace(name, false);
}
