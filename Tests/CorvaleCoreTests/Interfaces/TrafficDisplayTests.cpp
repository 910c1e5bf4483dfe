#include <gtest/gtest.h>

#include "Interfaces/TrafficDisplay.h"
#include "Support/ServiceBuilders.h"

using namespace TrafficDisplay;
using TestServices::service;
using K = LinkState::Kind;

TEST(TrafficDisplay, ChartPoints) {
    EXPECT_TRUE(points(TrafficHistory(60)).empty());
    TrafficHistory one(60);
    one.append({1500, 20});
    EXPECT_EQ(points(one), (std::vector<Point>{{"rx0", 0, 1500, "Download"}, {"tx0", 0, 20, "Upload"}}));

    TrafficHistory full(60);
    for (int i = 0; i < 75; ++i) full.append({double(i), double(-i)});
    const auto all = points(full);
    ASSERT_EQ(all.size(), 120u);
    EXPECT_EQ(all.front(), (Point{"rx0", -59, 15, "Download"}));  // the oldest sits at the domain's left end
    EXPECT_EQ(all[1], (Point{"tx0", -59, -15, "Upload"}));
    EXPECT_EQ(all.back(), (Point{"tx59", 0, -74, "Upload"}));
}

TEST(TrafficDisplay, Axes) {
    std::vector<std::string> labels;
    for (int mark : xMarks()) labels.push_back(xLabel(mark));
    EXPECT_EQ(labels, (std::vector<std::string>{"60s", "45s", "30s", "15s", "now"}));
    EXPECT_LT(xMarks().front(), domainFirst);
    const struct {
        double peak;
        std::vector<double> marks;
    } cases[] = {
        {0, {0}}, {-5, {0}}, {2.9e6, {0, 1e6, 2e6, 3e6}}, {3e6, {0, 1e6, 2e6, 3e6}},
        {950, {0, 500, 1000}}, {100e6, {0, 50e6, 100e6}}, {7, {0, 5, 10}},
    };
    for (const auto& c : cases) EXPECT_EQ(yMarks(c.peak), c.marks) << c.peak;
}

TEST(TrafficDisplay, LinkSpeedPrecedence) {
    InterfaceCounters gigabit;
    gigabit.baudRate = 1000000000;
    const InterfaceCounters none;
    const struct {
        const char* what;
        ServiceInfo info;
        InterfaceCounters counters;
        std::string expected;
    } cases[] = {
        {"media label", service("LAN", "en0", K::connected, std::nullopt, "1000baseT <full-duplex>"), gigabit, "1 Gb/s"},
        {"half duplex", service("LAN", "en0", K::connected, std::nullopt, "100baseTX <half-duplex>"), none,
         "100 Mb/s \u00B7 half duplex"},
        {"no link wins over the media", service("LAN", "en0", K::noLink, std::nullopt, "1000baseT <full-duplex>"), gigabit,
         "No link"},
        {"baud rate without a label", service("LAN", "en0", K::connected), gigabit, "1.0 Gb/s"},
        {"baud rate without details", service("VPN", std::nullopt, K::inactive), gigabit, "1.0 Gb/s"},
        {"nothing known", service("LAN", "en0", K::connected), none, "\u2014"},
    };
    for (const auto& c : cases) EXPECT_EQ(linkSpeed(c.info, c.counters), c.expected) << c.what;
}

TEST(TrafficDisplay, SummariesAndRows) {
    EXPECT_EQ(trafficSummary({1500, 20}), "\u2193 1.5 kb/s  \u2191 20 b/s");
    EXPECT_EQ(trafficSummary(TrafficRate::zero), "\u2193 0 b/s  \u2191 0 b/s");
    EXPECT_EQ(linkSummary("1 Gb/s", 0), "1 Gb/s");
    EXPECT_EQ(linkSummary("1 Gb/s", 3), "1 Gb/s \u00B7 errors climbing");
    EXPECT_EQ(errorsWarning(0), std::nullopt);
    EXPECT_EQ(errorsWarning(12), "+12 in the last minute");
    EXPECT_EQ(totals(1500, 1234567), "1.50 KB \u00B7 1,234,567 packets");
    // A German line groups with points and so writes its decimals after a comma.
    EXPECT_EQ(totals(1'240'000'000, 1'186'863, ".", ","), "1,24 GB \u00B7 1.186.863 packets");
    EXPECT_EQ(totals(999, 7, ".", ","), "999 B \u00B7 7 packets");
    InterfaceCounters c;
    c.rxErrors = 12345;
    c.txErrors = 0;
    EXPECT_EQ(errorsLine(c), "12,345 in \u00B7 0 out");
    EXPECT_EQ(errorsLine(c, "."), "12.345 in \u00B7 0 out");
    EXPECT_EQ(TrafficFormat::count(999), "999");
    EXPECT_EQ(TrafficFormat::count(1000), "1,000");
    EXPECT_EQ(TrafficFormat::count(18446744073709551615ull), "18,446,744,073,709,551,615");
}
