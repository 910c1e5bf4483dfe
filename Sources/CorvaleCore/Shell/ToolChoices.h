#pragma once
// The user's choice of which tools the sidebar lists: an explicit entry per tool raw value (true = shown),
// the tool's default where there is none. Entries under names that are no tool's raw value are kept and
// written back, but never read.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Shell/Tool.h"

struct ToolChoices {
    std::map<std::string, bool> choices;

    bool isShown(Tool tool) const;
    void set(Tool tool, bool shown);
    // An explicit true for every tool, including those shown by default.
    void showAll();
    void resetToDefaults();
    // Every tool is shown exactly when it is by default (explicit entries equal to the default count).
    bool isDefault() const;
    std::vector<Tool> visible() const;
    std::set<std::string> hidden() const;  // raw values of the tools not shown

    // Carries the former list of hidden tools over: each name without an entry gets false; an entry
    // that exists keeps its value. Any name is accepted.
    void mergeLegacyHidden(const std::vector<std::string>& names);

    bool operator==(const ToolChoices&) const = default;
};
