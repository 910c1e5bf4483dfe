#pragma once
// The Shure clients' timers: the reconnect wait, the meter start, the delayed close and the question
// time-outs. The real clock runs Qt timers on the calling thread's event loop; tests hand the clients a
// clock they move by hand.
#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class ShureClock {
public:
    using Handle = std::uint64_t;

    virtual ~ShureClock() = default;

    // Runs `action` on the calling thread once `delay` has passed, unless it is cancelled or `context`
    // is destroyed first.
    virtual Handle schedule(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) = 0;
    // Cancelling a handle that has run, or 0, does nothing.
    virtual void cancel(Handle handle) = 0;

    // Qt timers; one clock serves every thread.
    static std::shared_ptr<ShureClock> system();
};
