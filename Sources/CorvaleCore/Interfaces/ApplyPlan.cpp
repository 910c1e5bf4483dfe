#include "Interfaces/ApplyPlan.h"

#include "Interfaces/Routing.h"
#include "Foundation/Text.h"

ApplyPlan::ApplyPlan(std::string title, std::vector<NetworkPreset> presets,
                     std::optional<std::vector<std::string>> serviceOrder)
    : title(std::move(title)), presets(std::move(presets)), serviceOrder(std::move(serviceOrder)) {
    if (this->presets.empty())
        target = "the service order";
    else if (this->presets.size() == 1)
        target = this->presets.front().service;
    else
        target = Text::formatInt(static_cast<long long>(this->presets.size())) + " interfaces";
}

std::vector<CommandLine> ApplyPlan::commands() const {
    std::vector<CommandLine> out;
    for (const auto& preset : presets)
        for (auto& line : NetworkSetup::commands(preset)) out.push_back(std::move(line));
    if (serviceOrder) out.push_back(ServiceOrder::command(*serviceOrder));
    return out;
}

std::vector<std::string> ApplyPlan::errors() const {
    if (presets.empty()) {
        if (serviceOrder) return {};
        return {"Choose at least one interface preset."};
    }
    std::vector<std::string> out;
    for (const auto& preset : presets)
        for (auto& message : preset.errors())
            out.push_back(presets.size() > 1 ? preset.service + ": " + message : std::move(message));
    return out;
}
