#include "Scanner/ControlMatch.h"

#include "Foundation/Text.h"

std::string ControlMatch::id() const { return templateID + "@" + Text::formatInt(port); }

std::string_view label(ControlMatch::Confidence confidence) {
    switch (confidence) {
    case ControlMatch::Confidence::possible: return "possible";
    case ControlMatch::Confidence::likely: return "likely";
    case ControlMatch::Confidence::confirmed: return "confirmed";
    }
    return "possible";
}

std::size_t std::hash<ControlMatch>::operator()(const ControlMatch& match) const noexcept {
    std::size_t h = std::hash<std::string>()(match.templateID);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>()(match.protocolName));
    mix(std::hash<int>()(match.port));
    mix(std::hash<int>()(int(match.confidence)));
    return h;
}
