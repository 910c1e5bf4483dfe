#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "Support/Fixtures.h"
#include "Support/TestPrinters.h"
#include "Foundation/Text.h"
#include "Interfaces/Traffic.h"

namespace {

using Map = std::map<std::string, InterfaceCounters>;

const std::string header =
    "Name       Mtu   Network       Address            Ipkts Ierrs     Ibytes    Opkts Oerrs     Obytes  Coll\n";

InterfaceCounters counters(std::uint64_t rxPackets, std::uint64_t rxErrors, std::uint64_t rxBytes,
                           std::uint64_t txPackets, std::uint64_t txErrors, std::uint64_t txBytes, std::uint32_t mtu) {
    return {rxBytes, txBytes, rxPackets, txPackets, rxErrors, txErrors, 0, mtu};
}

TEST(NetstatCounters, Fixture) {
    const Map expected{
        {"lo0", counters(123456, 0, 12345678, 123456, 0, 12345678, 16384)},
        {"en7", counters(100, 2, 50000, 80, 1, 40000, 1500)},
        {"en5", counters(0, 0, 0, 0, 0, 0, 1500)},
    };
    EXPECT_EQ(NetstatCounters::parse(toolFixture("netstat-ibn.txt")), expected);
}

TEST(NetstatCounters, Rows) {
    const auto en0 = counters(100, 2, 50000, 80, 1, 40000, 1500);
    const struct {
        const char* name;
        std::string output;
        Map expected;
    } cases[] = {
        {"empty", "", {}},
        {"header only", header, {}},
        {"a lone row is taken for the header", "en0 1500 <Link#4> a:b 100 2 50000 80 1 40000 0\n", {}},
        {"row with an address column",
         header + "en0        1500  <Link#4>    a4:83:e7:12:34:56   100     2      50000       80     1      40000     0\n",
         {{"en0", en0}}},
        {"row without an address column", header + "en0 1500 <Link#4> 100 2 50000 80 1 40000 0\n", {{"en0", en0}}},
        {"trailing asterisk removed once", header + "en5** 1500 <Link#9> 1 0 2 3 0 4 0\n",
         {{"en5*", counters(1, 0, 2, 3, 0, 4, 1500)}}},
        {"first link row wins", header + "en0 1500 <Link#4> 100 2 50000 80 1 40000 0\nen0 9000 <Link#5> 1 1 1 1 1 1 1\n",
         {{"en0", en0}}},
        {"starred and plain rows share a name",
         header + "en0* 1500 <Link#4> 100 2 50000 80 1 40000 0\nen0 9000 <Link#5> 1 1 1 1 1 1 1\n", {{"en0", en0}}},
        {"address rows are ignored", header + "en0 1500 192.168.1 192.168.1.20 100 - 50000 80 - 40000 -\n", {}},
        {"nine pieces", header + "en0 1500 <Link#4> 100 2 50000 80 1 40000\n", {}},
        {"third piece must start with <Link#", header + "en0 1500 <link#4> 100 2 50000 80 1 40000 0\n", {}},
        {"dashes and text read as 0", header + "en0 1500 <Link#4> - x 50000 80 +1 -2 0\n",
         {{"en0", counters(0, 0, 50000, 80, 0, 0, 1500)}}},
        {"numbers too large read as 0", header + "en0 4294967296 <Link#4> 1 2 18446744073709551616 4 5 18446744073709551615 0\n",
         {{"en0", counters(1, 2, 0, 4, 5, 18446744073709551615ull, 0)}}},
        {"largest mtu", header + "en0 4294967295 <Link#4> 1 2 3 4 5 6 0\n", {{"en0", counters(1, 2, 3, 4, 5, 6, 4294967295u)}}},
        {"extra columns: the last seven count", header + "en0 1500 <Link#4> a b c 9 9 1 2 3 4 5 6 7\n",
         {{"en0", counters(1, 2, 3, 4, 5, 6, 1500)}}},
        {"tab-separated table yields nothing",
         "Name\tMtu\tNetwork\tAddress\tIpkts\tIerrs\tIbytes\tOpkts\tOerrs\tObytes\tColl\n"
         "en0\t1500\t<Link#4>\ta:b\t100\t2\t50000\t80\t1\t40000\t0\n",
         {}},
        {"carriage return only spoils the unused collisions", header + "en0 1500 <Link#4> 100 2 50000 80 1 40000 0\r\n",
         {{"en0", en0}}},
    };
    for (const auto& c : cases) EXPECT_EQ(NetstatCounters::parse(c.output), c.expected) << c.name;
}

TEST(InterfaceCounters, Errors) {
    EXPECT_EQ(counters(0, 2, 0, 0, 3, 0, 0).errors(), 5u);
}

TEST(TrafficRate, Between) {
    const InterfaceCounters a{1000, 5000, 0, 0, 0, 0, 0, 0};
    const struct {
        const char* name;
        InterfaceCounters later;
        double seconds;
        TrafficRate expected;
    } cases[] = {
        {"a million bytes in two seconds", {1'001'000, 5000, 0, 0, 0, 0, 0, 0}, 2.0, {4'000'000, 0}},
        {"both directions", {2000, 6000, 0, 0, 0, 0, 0, 0}, 0.5, {16000, 16000}},
        {"counter went backwards", {999, 6000, 0, 0, 0, 0, 0, 0}, 1.0, {0, 8000}},
        {"zero seconds", {2000, 6000, 0, 0, 0, 0, 0, 0}, 0.0, TrafficRate::zero},
        {"negative seconds", {2000, 6000, 0, 0, 0, 0, 0, 0}, -1.0, TrafficRate::zero},
        {"not a number", {2000, 6000, 0, 0, 0, 0, 0, 0}, std::numeric_limits<double>::quiet_NaN(), TrafficRate::zero},
        {"wrapped counter", {0, 5000, 0, 0, 0, 0, 0, 0}, 1.0, {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(TrafficRate::between(a, c.later, c.seconds), c.expected) << c.name;
    // The difference is taken in 64-bit integers before it becomes a double.
    const InterfaceCounters big{0xFFFFFFFFFFFFFF00ull, 0, 0, 0, 0, 0, 0, 0};
    const InterfaceCounters bigger{0xFFFFFFFFFFFFFFFFull, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(TrafficRate::between(big, bigger, 1.0).rx, 255.0 * 8);
}

TEST(TrafficHistory, BoundedList) {
    TrafficHistory history(3);
    EXPECT_EQ(history.latest(), TrafficRate::zero);
    EXPECT_EQ(history.peak(), 0.0);
    for (double v : {1.0, 2.0, 3.0, 4.0}) history.append({v, 0});
    EXPECT_EQ(history.samples(), (std::vector<TrafficRate>{{2, 0}, {3, 0}, {4, 0}}));
    EXPECT_EQ(history.latest(), (TrafficRate{4, 0}));
    EXPECT_EQ(history.capacity(), 3);

    TrafficHistory peaks(60);
    peaks.append({5, 9});
    peaks.append({7, 1});
    EXPECT_EQ(peaks.peak(), 9.0);

    TrafficHistory none(0);
    none.append({1, 1});
    EXPECT_TRUE(none.samples().empty());
    EXPECT_EQ(none.latest(), TrafficRate::zero);
    TrafficHistory negative(-5);
    negative.append({1, 1});
    EXPECT_TRUE(negative.samples().empty());

    TrafficHistory a(2), b(2), c(3);
    a.append({1, 2});
    b.append({1, 2});
    EXPECT_EQ(a, b);
    c.append({1, 2});
    EXPECT_NE(a, c);  // capacity takes part
}

class TrafficFormatTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr) << GetParam() << " is not installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(TrafficFormatTest, BitsPerSecond) {
    const std::pair<double, const char*> cases[] = {
        {0, "0 b/s"},
        {0.4, "0 b/s"},
        {0.5, "1 b/s"},
        {-0.4, "0 b/s"},
        {-2.5, "-3 b/s"},
        {999, "999 b/s"},
        {999.4, "999 b/s"},
        {999.5, "1000 b/s"},
        {1000, "1.0 kb/s"},
        {1049, "1.0 kb/s"},
        {9999, "10.0 kb/s"},
        {10'000, "10 kb/s"},
        {25'000, "25 kb/s"},
        {999'499, "999 kb/s"},
        {999'999, "1000 kb/s"},
        {1'500'000, "1.5 Mb/s"},
        {1e9, "1.0 Gb/s"},
        {2e12, "2000 Gb/s"},
        {1e15, "1000000 Gb/s"},
    };
    for (const auto& [rate, text] : cases) EXPECT_EQ(TrafficFormat::bitsPerSecond(rate), text) << rate;
    // With a locale's decimal comma, as the byte counts beside the rates take it.
    for (const auto& [rate, text] : cases)
        EXPECT_EQ(TrafficFormat::bitsPerSecond(rate, ","), Text::replacingAll(text, ".", ",")) << rate;
    // Values no rate will reach still give text, never a crash.
    EXPECT_EQ(TrafficFormat::bitsPerSecond(std::numeric_limits<double>::infinity()), "inf Gb/s");
    EXPECT_EQ(TrafficFormat::bitsPerSecond(-std::numeric_limits<double>::infinity()), "-inf b/s");
    EXPECT_EQ(TrafficFormat::bitsPerSecond(1e300).size(), 292u + 5u);
}

TEST_P(TrafficFormatTest, Bytes) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 B"},
        {999, "999 B"},
        {1000, "1.00 KB"},
        {1500, "1.50 KB"},
        {9999, "10.00 KB"},
        {15'000, "15.0 KB"},
        {99'999, "100.0 KB"},
        {150'000, "150 KB"},
        {999'999, "1000 KB"},
        {2'500'000'000, "2.50 GB"},
        {5'000'000'000'000'000, "5000 TB"},
        {18'446'744'073'709'551'615ull, "18446744 TB"},
    };
    for (const auto& [count, text] : cases) EXPECT_EQ(TrafficFormat::bytes(count), text) << count;
}

INSTANTIATE_TEST_SUITE_P(Locales, TrafficFormatTest, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "C" : "German"); });

}  // namespace
