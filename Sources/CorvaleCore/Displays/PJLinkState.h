#pragma once
// What is known of one projector, and how each PJLink reply changes it; with the words the screen shows
// for power states and error categories.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Displays/PJLink.h"

namespace PJLink {

enum class Power { off = 0, on = 1, cooling = 2, warming = 3 };

// Exactly 0 to 3.
std::optional<Power> powerFromRaw(long long raw);
// "Standby", "On", "Cooling down", "Warming up".
std::string_view label(Power power);

// The error status: one level per category, 0 none, 1 warning, 2 error.
struct Errors {
    static constexpr std::array<std::string_view, 6> names{"Fan", "Lamp", "Temperature", "Cover open", "Filter",
                                                           "Other"};
    struct Problem {
        std::string_view name;
        int level = 0;
        bool operator==(const Problem&) const = default;
    };

    std::array<int, 6> levels{};

    // Every decimal digit of the value is one level; exactly six make an error status.
    static std::optional<Errors> parse(std::string_view value);
    // The categories at level 1 or more, in category order.
    std::vector<Problem> problems() const;
    bool operator==(const Errors&) const = default;
};

struct State {
    std::string name;
    std::string manufacturer;
    std::string product;
    std::optional<Power> power;
    std::optional<std::string> input;    // the raw code, such as "31"
    std::vector<std::string> inputs;     // the projector's input codes, in its order
    std::optional<bool> videoMuted;
    std::optional<bool> audioMuted;
    std::optional<Errors> errors;
    std::vector<long long> lampHours;    // per lamp
    std::optional<std::string> lastError;

    // An error reply sets `lastError` (but ERR3, "not available right now", is expected from a projector
    // in standby for inputs, mutes and lamps, and is passed over); only "POWR=OK" clears it.
    void apply(const Reply& reply);
    bool operator==(const State&) const = default;
};

}  // namespace PJLink
