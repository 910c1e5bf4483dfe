#pragma once
// The scan engine's time: the wall clock its rows are stamped with, a monotonic clock for its pacing,
// and one-shot timers for its pause and its rescans. Used on the main thread only. Tests hand the engine
// a clock they move by hand.
#include <chrono>
#include <cstdint>
#include <functional>

class ScanClock {
public:
    using Time = std::chrono::system_clock::time_point;
    using Handle = std::uint64_t;

    virtual ~ScanClock() = default;

    virtual Time now() const = 0;
    // Seconds on a clock that never jumps.
    virtual double monotonic() const = 0;
    // Runs `action` on the main thread once `seconds` have passed (at once for 0 or less), unless cancelled.
    virtual Handle schedule(double seconds, std::function<void()> action) = 0;
    // Cancelling a handle that has run, or was never given, does nothing.
    virtual void cancel(Handle handle) = 0;
};
