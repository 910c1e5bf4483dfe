#pragma once
// The bridge check's test broadcasts: bursts of one datagram per source, each pinned to its interface, so
// that a copy heard on another port proves the two are joined.
#include <chrono>
#include <string>
#include <vector>

namespace TestBroadcaster {

inline constexpr const char* payload = "VANTREL-BRIDGE-CHECK";
inline constexpr unsigned short port = 47809;

struct Source {
    std::string ip;
    std::string device;
    bool operator==(const Source&) const = default;
};

struct Schedule {
    std::chrono::milliseconds first{2000};  // after the start
    std::chrono::milliseconds gap{700};     // after each burst
    int bursts = 12;
};

// One datagram to 255.255.255.255 port 47809 out of the source's interface, from its address when the
// interface has it. Nothing is sent when the interface cannot be pinned (it does not exist here, say):
// unpinned, the broadcast would leave by the default route and prove nothing. True when it went out.
bool send(const Source& source);

// Every burst of the schedule on a thread of its own, which nothing stops; it returns at once. The
// thread is made here, so it works in the network namespace of the caller's thread.
void start(std::vector<Source> sources, Schedule schedule = {});

}  // namespace TestBroadcaster
