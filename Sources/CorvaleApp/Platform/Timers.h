#pragma once
// One-shot timers for services that pace, poll and time out: an action runs once on the thread that
// asked, after a delay, unless cancelled. Services take a Timers so that tests can move time by hand.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class Timers {
public:
    using Handle = std::uint64_t;  // 0 is never a timer

    virtual ~Timers() = default;
    // Runs `action` once `delay` has passed (at the next turn for 0 or less).
    virtual Handle after(std::chrono::milliseconds delay, std::function<void()> action) = 0;
    // Cancelling a handle that has run, or 0, does nothing.
    virtual void cancel(Handle handle) = 0;
    // The time these timers keep, on a monotonic clock: the steady clock for real timers.
    virtual std::chrono::milliseconds now() const;

    // Real timers of the event loop of the calling thread.
    static std::shared_ptr<Timers> system();
};
