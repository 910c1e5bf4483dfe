#pragma once
// Reaching a device that this computer hears but has no address next to: the guess of its subnet, the
// subnet's label, free-looking addresses to propose, and the command lines that add and remove a
// temporary alias address (run with administrator rights by the application).
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Interfaces/NetworkSetup.h"

namespace DanteReach {

inline constexpr const char* ifconfig = "/sbin/ifconfig";

// "255.255.0.0" for a link-local device (169.254.x.x), otherwise "255.255.255.0".
std::string guessMask(std::string_view address);

// "192.168.1.0/24": the network address and the prefix length, when both texts are dotted addresses and
// the mask's one-bits are contiguous from the top; otherwise the address text unchanged.
std::string subnetLabel(std::string_view address, std::string_view mask);

// Addresses to propose in the device's subnet, best first, never the device's own. Link-local devices
// under 255.255.0.0 get 169.254.T.250 down to .200 in the device's third octet T (200 for the reserved
// blocks 0 and 255); otherwise the broadcast address minus 5 and downwards, at most 40, above the network
// address. Empty when either text is no dotted address.
std::vector<std::string> candidates(std::string_view address, std::string_view mask);

// The first proposal for the device's address and mask that is not taken; empty when there is none.
std::string firstFreeCandidate(std::string_view address, std::string_view mask, const std::set<std::string>& taken);

// Whether the make-reachable form may act: `ip` an IPv4 address, `mask` a valid mask written dotted, a
// service chosen, and `ip` in the device's subnet under `mask` without being the device's own address.
bool isValidReach(std::string_view ip, std::string_view mask, std::string_view service,
                  const std::optional<std::string>& deviceIP);

// "Reach 169.254.0.0/16"
std::string presetName(std::string_view ip, std::string_view mask);

// "/sbin/ifconfig" device "alias" ip "netmask" mask
CommandLine addAlias(const std::string& device, const std::string& ip, const std::string& mask);
// "/sbin/ifconfig" device "-alias" ip
CommandLine removeAlias(const std::string& device, const std::string& ip);

}  // namespace DanteReach
