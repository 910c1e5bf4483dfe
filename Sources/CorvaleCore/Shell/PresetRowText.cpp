#include "Shell/PresetRowText.h"

std::string PresetRowText::symbol() const {
    return preset.mode == NetworkPreset::Mode::dhcp ? "arrow.triangle.2.circlepath" : "number";
}

std::string PresetRowText::title() const { return preset.name.empty() ? "Untitled" : preset.name; }

std::string PresetRowText::subtitle() const {
    return (serviceLabel ? *serviceLabel : preset.service) + " \u00B7 " + preset.summary();
}

PresetRowText::Mark PresetRowText::mark() const {
    if (active) return Mark::applied;
    if (!preset.isValid()) return Mark::invalid;
    return Mark::none;
}
