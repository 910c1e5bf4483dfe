#pragma once
// The PJLink class 2 search: one UDP socket bound to the PJLink port sends the search datagram to the
// limited broadcast address and to each given broadcast address, then listens for a while and collects
// the addresses that answered with "ACKN". Blocking; run it on a worker thread.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class CancelToken;

namespace ProjectorSearch {

struct Ports {
    std::uint16_t bind = 4352;    // where the answers come back
    std::uint16_t target = 4352;  // where the search goes
};

// The answering addresses, in no particular order. Targets that are not dotted quads are skipped. A
// cancelled search stops listening at once and returns what had arrived.
std::vector<std::string> run(const std::vector<std::string>& broadcasts, std::chrono::milliseconds duration,
                             Ports ports = {}, const CancelToken* cancel = nullptr);

}  // namespace ProjectorSearch
