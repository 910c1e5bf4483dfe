#pragma once
// Small builders for presets in tests; identifiers are fixed so expectations can name them.
#include <string>
#include <vector>

#include "Library/NetworkPreset.h"
#include "Foundation/Uuid.h"

namespace TestPresets {

// A fixed identifier whose last byte is n ("00000000-0000-4000-8000-0000000000NN").
inline Uuid uuid(int n) {
    Uuid u;
    u.bytes[6] = 0x40;
    u.bytes[8] = 0x80;
    u.bytes[15] = static_cast<std::uint8_t>(n);
    return u;
}

inline NetworkPreset manual(std::string service, std::string ip, std::string subnet, std::string router = "",
                            std::vector<std::string> dns = {}, int id = 1) {
    return {uuid(id), "Preset", std::move(service), NetworkPreset::Mode::manual, std::move(ip), std::move(subnet),
            std::move(router), std::move(dns)};
}

inline NetworkPreset dhcp(std::string service, std::vector<std::string> dns = {}, int id = 1) {
    return {uuid(id), "Preset", std::move(service), NetworkPreset::Mode::dhcp, "", "", "", std::move(dns)};
}

}  // namespace TestPresets
