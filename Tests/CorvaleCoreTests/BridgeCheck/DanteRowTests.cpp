#include <gtest/gtest.h>

#include "BridgeCheck/DanteRow.h"

namespace DanteRowTests {

namespace {

using namespace std::chrono_literals;
using Clock = DanteRow::Clock;

const PTP::Time now{std::chrono::seconds(1'700'000'000)};

std::optional<std::string> makers(const std::string& mac) {
    if (mac.starts_with("00:1d:c1")) return "Audinate";
    return std::nullopt;
}

DanteDevice device(std::string name, std::optional<std::string> ip, std::optional<std::string> mac = {}) {
    DanteDevice d;
    d.name = std::move(name);
    d.ipv4 = std::move(ip);
    d.mac = std::move(mac);
    if (d.mac) d.vendor = makers(*d.mac);
    d.heardOn = {"en7"};
    return d;
}

PTP::Heard sender(std::string ip, std::optional<std::string> mac, std::optional<PTP::Time> lastSync) {
    return PTP::Heard{ip, std::move(mac), 2, lastSync, now - 1s};
}

std::map<std::string, PTP::Heard> table(std::initializer_list<PTP::Heard> entries) {
    std::map<std::string, PTP::Heard> out;
    for (const auto& e : entries) out.emplace(e.ip, e);
    return out;
}

TEST(DanteRow, ClockRole) {
    const struct {
        const char* label;
        std::optional<PTP::Time> lastSync;
        Clock clock;
    } cases[] = {
        {"Sync 3 s ago", now - 3s, Clock::leader},
        {"Sync 9.999 s ago", now - 9999ms, Clock::leader},
        {"Sync 10 s ago", now - 10s, Clock::follower},
        {"Sync long ago", now - 60s, Clock::follower},
        {"never Sync", std::nullopt, Clock::follower},
    };
    for (const auto& c : cases) {
        const auto rows = DanteRow::rows({device("Console", "10.0.0.5")}, table({sender("10.0.0.5", {}, c.lastSync)}),
                                         now, makers);
        ASSERT_EQ(rows.size(), 1u) << c.label;
        EXPECT_EQ(rows[0].clock, c.clock) << c.label;
    }
    const auto unheard = DanteRow::rows({device("Console", "10.0.0.5")}, {}, now, makers);
    EXPECT_EQ(unheard[0].clock, Clock::unknown);
}

TEST(DanteRow, MergeAdvertsAndClockSenders) {
    const auto rows = DanteRow::rows(
        {device("Console", "10.0.0.5", "00:1d:c1:00:00:05"), device("Stage Box", "10.0.0.6"),
         device("Amp", std::nullopt, "00:0e:dd:00:00:07"), device("Mirror", "10.0.0.5")},
        table({sender("10.0.0.5", "00:0e:dd:99:99:99", now - 3s), sender("10.0.0.6", "00:1d:c1:00:00:06", std::nullopt),
               sender("10.0.0.20", "00:0e:dd:00:00:07", std::nullopt), sender("192.168.0.1", std::nullopt, now - 1s),
               sender("10.0.0.3", "00:1d:c1:00:00:03", std::nullopt), sender("bad", std::nullopt, std::nullopt)}),
        now, makers);
    const std::vector<DanteRow> expected{
        // The advertised MAC stays; the clock's is used only when the advert has none.
        {"n:Console", "Console", "10.0.0.5", false, "Audinate", "00:1d:c1:00:00:05", {"en7"}, Clock::leader, true},
        {"n:Stage Box", "Stage Box", "10.0.0.6", false, "Audinate", "00:1d:c1:00:00:06", {"en7"}, Clock::follower, true},
        // No IPv4 address: never matched, even though its MAC is that of a heard sender.
        {"n:Amp", "Amp", std::nullopt, false, std::nullopt, "00:0e:dd:00:00:07", {"en7"}, Clock::unknown, true},
        // Two adverts at one address share its role.
        {"n:Mirror", "Mirror", "10.0.0.5", false, std::nullopt, "00:0e:dd:99:99:99", {"en7"}, Clock::leader, true},
        // Clock-only rows in numeric order, an unreadable address first.
        {"p:bad", std::nullopt, "bad", false, std::nullopt, std::nullopt, {}, Clock::follower, false},
        {"p:10.0.0.3", std::nullopt, "10.0.0.3", false, "Audinate", "00:1d:c1:00:00:03", {}, Clock::follower, false},
        {"p:10.0.0.20", std::nullopt, "10.0.0.20", false, std::nullopt, "00:0e:dd:00:00:07", {}, Clock::follower, false},
        {"p:192.168.0.1", std::nullopt, "192.168.0.1", false, std::nullopt, std::nullopt, {}, Clock::leader, false},
    };
    EXPECT_EQ(rows, expected);
}

TEST(DanteRow, ClockOnlyRowsSortNumerically) {
    const auto rows = DanteRow::rows({}, table({sender("10.0.0.20", {}, {}), sender("10.0.0.3", {}, {}),
                                                 sender("192.168.0.1", {}, {})}),
                                     now, makers);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, "p:10.0.0.3");
    EXPECT_EQ(rows[1].id, "p:10.0.0.20");
    EXPECT_EQ(rows[2].id, "p:192.168.0.1");
}

}  // namespace

}  // namespace DanteRowTests
