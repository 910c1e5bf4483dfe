#include "Shell/ServiceRowText.h"

std::string ServiceRowText::subtitle() const {
    const LinkState state = info.state();
    switch (state.kind) {
    case LinkState::Kind::connected: {
        std::string text = state.address + " \u00B7 ";
        if (activePreset)
            text += activePreset->name;
        else if (info.config)
            text += info.config->modeLabel();
        return text;
    }
    case LinkState::Kind::inactive: return info.config ? info.config->modeLabel() : "\u2014";
    default: return ServiceStatus::shortStatus(info);
    }
}

std::optional<std::string> ServiceRowText::badge() const {
    if (!vlanTag) return std::nullopt;
    return "VLAN " + std::to_string(*vlanTag);
}

std::optional<std::string> ServiceRowText::parentLine() const {
    if (!vlanParent) return std::nullopt;
    return "on " + *vlanParent;
}
