#pragma once
// The computer's two clocks, moved by hand: advance() is time passing, which moves both; step() is the
// wall clock being set (by hand, or by a time server catching up), which moves the wall clock alone. A
// component is handed the clock of the kind its time type names, so a duration measured on the wall clock
// shows the step and one measured on the monotonic clock does not.
#include <QDateTime>
#include <QTimeZone>

#include <chrono>
#include <type_traits>

struct SteppedClocks {
    std::chrono::system_clock::time_point wall{std::chrono::seconds(1'700'000'000)};
    std::chrono::steady_clock::time_point steady{std::chrono::hours(1000)};

    void advance(std::chrono::milliseconds span) {
        wall += span;
        steady += span;
    }
    void step(std::chrono::milliseconds span) { wall += span; }

    // Now on the clock of `TimePoint`: the wall clock for the system clock's time points, else the monotonic one.
    template <class TimePoint>
    TimePoint now() const {
        if constexpr (std::is_same_v<typename TimePoint::clock, std::chrono::system_clock>)
            return std::chrono::time_point_cast<typename TimePoint::duration>(wall);
        else
            return std::chrono::time_point_cast<typename TimePoint::duration>(steady);
    }

    // The wall clock as a date.
    QDateTime date() const {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count();
        return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    }
};
