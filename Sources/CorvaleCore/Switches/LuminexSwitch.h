#pragma once
// A saved Luminex GigaCore. `mac`: twelve lower-case hexadecimal digits, once learnt; `scheme`: "https" or
// "http", the one the switch last answered on.
#include <array>
#include <optional>
#include <string>

#include "Foundation/Uuid.h"
#include "Switches/SavedSwitchCodec.h"

struct LuminexSwitch {
    Uuid id;
    std::string host;
    std::optional<std::string> mac;
    std::optional<std::string> name;
    std::optional<std::string> scheme;
    bool operator==(const LuminexSwitch&) const = default;

    // What the stored list keeps beyond what every saved switch has.
    static std::array<SavedSwitchCodec::Text<LuminexSwitch>, 1> extraTexts() { return {{{"scheme", &LuminexSwitch::scheme}}}; }
};
