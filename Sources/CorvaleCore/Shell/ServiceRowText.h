#pragma once
// What one network service's row shows: the name line (globe when it carries the internet, a "VLAN n"
// badge for a VLAN interface), the subtitle, and for a VLAN interface the adapter it rides on.
#include <cstdint>
#include <optional>
#include <string>

#include "Interfaces/ServiceInfo.h"
#include "Library/NetworkPreset.h"
#include "Shell/StatusDot.h"

struct ServiceRowText {
    ServiceInfo info;
    std::optional<NetworkPreset> activePreset{};  // the saved preset that matches what the service has now
    std::optional<std::int64_t> vlanTag{};
    bool isInternet = false;
    std::optional<std::string> vlanParent{};       // the name its parent adapter is shown under

    // Connected: the address and the preset in force (else the mode); inactive: the mode or "—"; every
    // other state: the short status.
    std::string subtitle() const;
    std::optional<std::string> badge() const;       // "VLAN 20"
    std::optional<std::string> parentLine() const;  // "on Ethernet"
    StatusDot dot() const { return StatusDot::of(info); }
};
