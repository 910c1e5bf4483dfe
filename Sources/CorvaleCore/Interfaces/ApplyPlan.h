#pragma once
// One apply run: which presets, in which order, and optionally a new network service order, with the
// text that names the run, its validation messages and its command lines.
#include <optional>
#include <string>
#include <vector>

#include "Library/NetworkPreset.h"
#include "Interfaces/NetworkSetup.h"

struct ApplyPlan {
    std::string title;
    std::string target;  // where it is applied; set at construction
    std::vector<NetworkPreset> presets;
    std::optional<std::vector<std::string>> serviceOrder;  // the complete new order, first is top

    ApplyPlan(std::string title, std::vector<NetworkPreset> presets,
              std::optional<std::vector<std::string>> serviceOrder);

    // The presets' addresses first, the service order last, all for one script.
    std::vector<CommandLine> commands() const;
    // Empty means the plan may run.
    std::vector<std::string> errors() const;

    bool operator==(const ApplyPlan&) const = default;
};
