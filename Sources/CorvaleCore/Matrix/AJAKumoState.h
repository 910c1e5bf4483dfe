#pragma once
// What is known of one KUMO router, and the names the panel shows for its sources and destinations.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace AJAKumo {

struct State {
    std::string name;                      // the router's system name
    std::optional<std::int64_t> productID;
    std::int64_t sources = 0;
    std::int64_t destinations = 0;
    std::map<std::int64_t, std::vector<std::string>> sourceLabels;       // line 1 first
    std::map<std::int64_t, std::vector<std::string>> destinationLabels;  // line 1 first
    std::map<std::int64_t, std::int64_t> routing;                        // destination → source

    // The label lines trimmed and joined by one space, blank lines left out; `fallback` when none is left.
    static std::string label(const std::optional<std::vector<std::string>>& lines, std::string_view fallback);
    // The label, else "Source <n>" / "Dest <n>".
    std::string sourceName(std::int64_t source) const;
    std::string destinationName(std::int64_t destination) const;
};

}  // namespace AJAKumo
