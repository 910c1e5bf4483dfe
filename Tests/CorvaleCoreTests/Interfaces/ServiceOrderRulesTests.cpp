#include <gtest/gtest.h>

#include "Interfaces/ServiceOrderRules.h"
#include "Support/ServiceBuilders.h"

using namespace ServiceOrderRules;
using TestServices::service;
using K = LinkState::Kind;

namespace {
const Order four{"A", "B", "C", "D"};
}

TEST(ServiceOrderRules, MoveToTop) {
    EXPECT_EQ(moveToTop(four, "C"), (Order{"C", "A", "B", "D"}));  // third of four
    EXPECT_EQ(moveToTop(four, "A"), four);                          // first row: nothing changes
    EXPECT_FALSE(changed(moveToTop(four, "A"), four));
    EXPECT_EQ(moveToTop(four, "Gone"), four);
    EXPECT_EQ(moveToTop(Order{"A", "B", "A"}, "A"), (Order{"A", "B", "A"}));  // only the first entry moves
}

TEST(ServiceOrderRules, DragMovesAndBackAgainIsUnchanged) {
    using Offsets = std::vector<std::size_t>;
    const struct {
        Offsets sources;
        std::size_t destination;
        Order expected;
    } cases[] = {
        {Offsets{0}, 4, Order{"B", "C", "D", "A"}},      {Offsets{3}, 0, Order{"D", "A", "B", "C"}},
        {Offsets{1}, 3, Order{"A", "C", "B", "D"}},      {Offsets{0, 2}, 4, Order{"B", "D", "A", "C"}},
        {Offsets{2}, 2, four},                           {Offsets{2}, 3, four},
    };
    for (const auto& c : cases) EXPECT_EQ(ServiceOrderRules::move(four, c.sources, c.destination), c.expected);
    const Order away = ServiceOrderRules::move(four, {0}, 3);
    EXPECT_TRUE(changed(away, four));
    EXPECT_FALSE(changed(ServiceOrderRules::move(away, {2}, 0), four));
    EXPECT_TRUE(changed(Order{"A", "B", "C"}, four));  // a missing name
    EXPECT_FALSE(changed(Order{}, Order{}));
}

TEST(ServiceOrderRules, DraftFollowsTheSystemOnlyWithoutEdits) {
    const Order read{"B", "A", "C", "D"};
    EXPECT_EQ(follow(four, four, read), read);                      // no edit pending: follows
    EXPECT_EQ(follow(Order{}, four, read), read);                   // empty draft follows
    const Order edited{"D", "A", "B", "C"};
    EXPECT_EQ(follow(edited, four, read), edited);                  // edit pending: kept
    EXPECT_FALSE(changed(follow(edited, four, edited), edited));    // the system came round to the edit
}

TEST(ServiceOrderRules, RowDetail) {
    EXPECT_EQ(detail(std::nullopt), "Not found");
    EXPECT_EQ(detail(service("Off", "en4", K::disabled, "10.1.1.1")), "Disabled");
    EXPECT_EQ(detail(service("LAN", "en0", K::connected, "10.1.1.1")), "10.1.1.5 \u00B7 router 10.1.1.1");
    EXPECT_EQ(detail(service("LAN", "en0", K::connected, "")), "10.1.1.5 \u00B7 router ");  // empty router is present
    EXPECT_EQ(detail(service("LAN", "en0", K::connected)), "10.1.1.5 \u00B7 no router");
    EXPECT_EQ(detail(service("LAN", "en0", K::noLink, "10.1.1.1")), "No cable");
    EXPECT_EQ(internetLineHTML("<i>Wi-Fi</i> & Co"),
              "Right now internet goes through <b>&lt;i&gt;Wi-Fi&lt;/i&gt; &amp; Co</b>.");
}
