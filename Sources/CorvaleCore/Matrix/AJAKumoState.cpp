#include "Matrix/AJAKumoState.h"

#include "Foundation/Text.h"

namespace AJAKumo {

std::string State::label(const std::optional<std::vector<std::string>>& lines, std::string_view fallback) {
    std::vector<std::string> kept;
    if (lines)
        for (const std::string& line : *lines)
            if (std::string t = Text::trimmed(line); !t.empty()) kept.push_back(std::move(t));
    if (kept.empty()) return std::string(fallback);
    return Text::joined(kept, " ");
}

namespace {

std::optional<std::vector<std::string>> find(const std::map<std::int64_t, std::vector<std::string>>& labels,
                                             std::int64_t n) {
    const auto it = labels.find(n);
    if (it == labels.end()) return std::nullopt;
    return it->second;
}

}  // namespace

std::string State::sourceName(std::int64_t source) const {
    return label(find(sourceLabels, source), "Source " + std::to_string(source));
}

std::string State::destinationName(std::int64_t destination) const {
    return label(find(destinationLabels, destination), "Dest " + std::to_string(destination));
}

}  // namespace AJAKumo
