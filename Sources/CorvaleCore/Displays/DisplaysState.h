#pragma once
// What is known of one display, as its replies reported it. An absent value: nothing reported yet.
#include <optional>
#include <string>

namespace Displays {

struct State {
    std::optional<bool> power;             // true: on; false: standby or off
    std::optional<int> input;              // the input code, in the brand's code space
    std::optional<int> volume;             // the level as the display reports it
    std::optional<bool> muted;             // audio muted
    std::optional<std::string> lastReply;  // the last refusal or error a reply carried

    bool operator==(const State&) const = default;
};

}  // namespace Displays
