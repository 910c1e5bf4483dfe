#pragma once
// The scanner's own blocking socket probes; none may run on the main thread.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ScanProbes {

// The web check of many devices: port 80, then 443 for those without 80, each connect waiting at most
// `timeoutMs`. Nothing is sent. Address and port of each device that accepted, in list order.
std::vector<std::pair<std::string, int>> webPorts(const std::vector<std::string>& ips, int timeoutMs);

// One zero byte to UDP port 9 of `ip`, out of `device` only, from `sourceIP` when that is given. It makes
// the system resolve the address (so the device enters the ARP table even when it ignores ping). False,
// with nothing sent, when the socket cannot be bound to the device.
bool sendProbeDatagram(const std::string& ip, const std::string& device, const std::optional<std::string>& sourceIP);

// Whether sockets can be bound to `device` here (the interface exists).
bool canBindTo(const std::string& device);

}  // namespace ScanProbes
