#include "BridgeCheck/TestBroadcaster.h"

#include <cstring>
#include <thread>

#include "Net/InterfaceBroadcast.h"

namespace TestBroadcaster {

bool send(const Source& source) {
    return InterfaceBroadcast::send(source.device, source.ip, port, payload, std::strlen(payload));
}

void start(std::vector<Source> sources, Schedule schedule) {
    // std::this_thread::sleep_for resumes after a signal until the time is up.
    std::thread([sources = std::move(sources), schedule] {
        std::this_thread::sleep_for(schedule.first);
        for (int burst = 0; burst < schedule.bursts; ++burst) {
            for (const auto& source : sources) send(source);
            std::this_thread::sleep_for(schedule.gap);
        }
    }).detach();
}

}  // namespace TestBroadcaster
