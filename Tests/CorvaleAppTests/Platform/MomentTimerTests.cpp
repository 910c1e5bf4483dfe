#include <gtest/gtest.h>

#include <memory>

#include "Platform/MomentTimer.h"
#include "Support/ManualTimers.h"

using Ms = std::chrono::milliseconds;

// Asking again for the moment it waits for keeps the one timer; another moment moves it; none ends it.
TEST(MomentTimer, KeepsMovesAndEndsItsOneWait) {
    ManualTimers timers;
    int ran = 0;
    const auto count = [&] { ++ran; };
    MomentTimer timer;
    timer.at(timers, Ms(500), count);
    timer.at(timers, Ms(500), count);
    EXPECT_EQ(timers.pending(), 1u);
    timer.at(timers, Ms(300), count);
    EXPECT_EQ(timers.pending(), 1u);
    timers.advance(Ms(300));
    EXPECT_EQ(ran, 1);
    // The moment it ran for is over: asking for it again waits anew, at once.
    timer.at(timers, Ms(300), count);
    timers.advance(Ms(0));
    EXPECT_EQ(ran, 2);
    timer.at(timers, Ms(900), count);
    timer.at(timers, std::nullopt, count);
    EXPECT_EQ(timers.pending(), 0u);
    timers.advance(Ms(1000));
    EXPECT_EQ(ran, 2);
}
