#pragma once
// One device that advertises itself by Bonjour, with what was learnt about it: where the advert is
// heard, its address and port from resolving it, and its MAC address and maker from the ARP table.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DanteDevice {
    std::string name;                  // the advertised instance name; unique in a list
    std::optional<std::string> ipv4;   // the first IPv4 address it resolved to
    bool ipv6Only = false;             // the last resolution found IPv6 addresses only
    std::vector<std::string> heardOn;  // interface names, first met first, no duplicates
    std::optional<std::string> mac;
    std::optional<std::string> vendor;
    std::optional<int> port;           // 1 or more

    bool operator==(const DanteDevice&) const = default;
};
