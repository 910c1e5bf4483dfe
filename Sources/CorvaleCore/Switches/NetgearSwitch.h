#pragma once
// A saved NETGEAR switch. `mac`: twelve lower-case hexadecimal digits, once learnt.
#include <array>
#include <optional>
#include <string>

#include "Foundation/Uuid.h"
#include "Switches/SavedSwitchCodec.h"

struct NetgearSwitch {
    Uuid id;
    std::string host;
    std::optional<std::string> mac;
    std::optional<std::string> name;
    bool operator==(const NetgearSwitch&) const = default;

    // The stored list keeps nothing beyond what every saved switch has.
    static std::array<SavedSwitchCodec::Text<NetgearSwitch>, 0> extraTexts() { return {}; }
};
