#pragma once
// One action at a moment of a Timers' clock, moved when the moment changes. Asking for the moment it already
// waits for keeps the timer, so a caller that learns its next moment after every event (every chunk a device
// sends) makes no new timer each time.
#include <chrono>
#include <functional>
#include <optional>

#include "Platform/Timers.h"

class MomentTimer {
public:
    MomentTimer() = default;
    MomentTimer(const MomentTimer&) = delete;
    MomentTimer& operator=(const MomentTimer&) = delete;
    ~MomentTimer() { stop(); }

    // Runs `action` at `moment` (at once when it has passed); none: nothing waits. The timers must outlive
    // the wait.
    void at(Timers& timers, std::optional<std::chrono::milliseconds> moment, std::function<void()> action);
    void stop();

private:
    Timers* m_timers = nullptr;
    Timers::Handle m_handle = 0;
    std::optional<std::chrono::milliseconds> m_moment;
};
