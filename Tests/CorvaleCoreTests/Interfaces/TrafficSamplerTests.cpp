#include <gtest/gtest.h>

#include <limits>

#include "Interfaces/TrafficSampler.h"
#include "Support/TestPrinters.h"

namespace {

InterfaceCounters bytes(std::uint64_t rx, std::uint64_t tx, std::uint64_t rxErrors = 0, std::uint64_t txErrors = 0) {
    InterfaceCounters c;
    c.rxBytes = rx;
    c.txBytes = tx;
    c.rxErrors = rxErrors;
    c.txErrors = txErrors;
    return c;
}

}  // namespace

TEST(TrafficSampler, FirstReadingGivesCountersOnlyThenRates) {
    TrafficSampler sampler;
    sampler.apply({{"en0", bytes(1000, 500)}}, 10.0);
    EXPECT_EQ(sampler.counters().at("en0"), bytes(1000, 500));
    EXPECT_TRUE(sampler.history().empty());
    EXPECT_TRUE(sampler.recentErrors().empty());

    // Measured between the moments of applying; a counter that went back gives 0 for its direction only.
    sampler.apply({{"en0", bytes(3000, 400)}, {"en1", bytes(5, 5)}}, 12.0);
    EXPECT_EQ(sampler.history().at("en0").samples(), (std::vector<TrafficRate>{{8000, 0}}));
    EXPECT_EQ(sampler.recentErrors().at("en0"), 0u);
    EXPECT_TRUE(sampler.history().at("en1").samples().empty());  // new: an entry but no rate yet
    sampler.apply({{"en0", bytes(3000, 400)}, {"en1", bytes(1005, 5)}}, 13.0);
    EXPECT_EQ(sampler.history().at("en1").samples(), (std::vector<TrafficRate>{{8000, 0}}));

    // A clock that did not advance gives zero rates for that interval.
    sampler.apply({{"en0", bytes(9000, 9000)}, {"en1", bytes(1005, 5)}}, 13.0);
    EXPECT_EQ(sampler.history().at("en0").latest(), TrafficRate::zero);
}

TEST(TrafficSampler, ErrorWindowOf61Totals) {
    TrafficSampler sampler;
    for (int i = 0; i < 62; ++i) sampler.apply({{"en0", bytes(0, 0, std::uint64_t(i * i), 0)}}, double(i));
    // 62 readings: 61 totals kept (the first reading keeps none), spanning 60 intervals.
    EXPECT_EQ(sampler.errorBaseline().at("en0").size(), 61u);
    EXPECT_EQ(sampler.recentErrors().at("en0"), 61u * 61u - 1u * 1u);
    EXPECT_EQ(sampler.history().at("en0").samples().size(), 60u);

    TrafficSampler window;
    window.apply({{"en0", bytes(0, 0, 5, 0)}}, 0);
    window.apply({{"en0", bytes(0, 0, 5, 0)}}, 1);
    window.apply({{"en0", bytes(0, 0, 9, 1)}}, 2);
    EXPECT_EQ(window.recentErrors().at("en0"), 5u);  // receive 5 → 9, send 0 → 1
}

TEST(TrafficSampler, CounterResetReadsZeroUntilTheOldTotalsAgeOut) {
    TrafficSampler sampler;
    double t = 0;
    sampler.apply({{"en0", bytes(0, 0, 100, 0)}}, t++);
    for (int i = 0; i < 30; ++i) sampler.apply({{"en0", bytes(0, 0, 100, 0)}}, t++);
    sampler.apply({{"en0", bytes(0, 0, 3, 0)}}, t++);
    EXPECT_EQ(sampler.recentErrors().at("en0"), 0u);
    for (int i = 0; i < 59; ++i) sampler.apply({{"en0", bytes(0, 0, 3, 0)}}, t++);
    EXPECT_EQ(sampler.recentErrors().at("en0"), 0u);
    sampler.apply({{"en0", bytes(0, 0, 10, 0)}}, t++);  // the 100s have left the window
    EXPECT_EQ(sampler.recentErrors().at("en0"), 7u);
}

TEST(TrafficSampler, VanishedInterfaceIsForgottenAndStartsAfresh) {
    TrafficSampler sampler;
    sampler.apply({{"en0", bytes(0, 0)}, {"en7", bytes(0, 0, 1, 1)}}, 0);
    sampler.apply({{"en0", bytes(100, 0)}, {"en7", bytes(100, 0, 3, 1)}}, 1);
    sampler.apply({{"en0", bytes(200, 0)}}, 2);
    for (const auto* maps : {&sampler.history()}) EXPECT_FALSE(maps->contains("en7"));
    EXPECT_FALSE(sampler.recentErrors().contains("en7"));
    EXPECT_FALSE(sampler.errorBaseline().contains("en7"));
    EXPECT_FALSE(sampler.counters().contains("en7"));
    sampler.apply({{"en0", bytes(300, 0)}, {"en7", bytes(900, 0, 50, 50)}}, 3);
    EXPECT_TRUE(sampler.history().at("en7").samples().empty());  // no rate on its first sample back
    EXPECT_EQ(sampler.recentErrors().at("en7"), 0u);

    sampler.apply({}, 4);  // a failed read empties everything
    EXPECT_TRUE(sampler.counters().empty());
    EXPECT_TRUE(sampler.history().empty());
    EXPECT_TRUE(sampler.recentErrors().empty());
}

TEST(TrafficSampler, ErrorSumsFromToolOutputSaturate) {
    constexpr auto top = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(bytes(0, 0, top, top).errors(), top);
    EXPECT_EQ(bytes(0, 0, top - 1, 1).errors(), top);
    EXPECT_EQ(bytes(0, 0, 2, 3).errors(), 5u);
    TrafficSampler sampler;
    sampler.apply({{"en0", bytes(0, 0, 1, 1)}}, 0);
    sampler.apply({{"en0", bytes(0, 0, 1, 1)}}, 1);
    sampler.apply({{"en0", bytes(0, 0, top, 2)}}, 2);  // would wrap to 1, reading as a fall
    EXPECT_EQ(sampler.recentErrors().at("en0"), top - 2);
}
