#include <gtest/gtest.h>

#include <chrono>
#include <clocale>

#include "Scanner/ScanCellText.h"

namespace {

using namespace std::chrono;
using ScanCells::Tone;
using Confidence = ControlMatch::Confidence;

const ScannedDevice::Time now = ScannedDevice::Time(seconds(1'800'000'000));
const ScannedDevice::Steady steadyNow = ScannedDevice::Steady(seconds(86'400));

ScannedDevice row(std::optional<double> pingMs = std::nullopt) {
    return ScannedDevice("10.0.0.7", std::nullopt, std::nullopt, pingMs, std::nullopt, now, steadyNow);
}

ControlMatch match(std::string name, int port, Confidence confidence = Confidence::likely, std::string id = "t") {
    return ControlMatch{std::move(id), std::move(name), port, confidence};
}

TEST(ScanCellText, AgoCutsTowardZeroAndSwitchesUnits) {
    struct Case {
        milliseconds elapsed;
        const char* text;
    };
    const Case cases[] = {
        {milliseconds(400), "0s ago"},       {milliseconds(59'900), "59s ago"},   {seconds(60), "1m ago"},
        {seconds(3599), "59m ago"},          {seconds(3600), "1h ago"},           {seconds(90'000), "25h ago"},
        {milliseconds(-400), "0s ago"},      {seconds(-3), "-3s ago"},            {seconds(-7200), "-7200s ago"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScanCells::ago(steadyNow - c.elapsed, steadyNow), c.text);
    }
}

TEST(ScanCellText, PingCell) {
    struct Case {
        std::optional<double> ms;
        const char* text;
        Tone tone;
    };
    const Case cases[] = {
        {std::nullopt, "no reply", Tone::secondary},
        {0.004, "0.00 ms", Tone::primary},
        {0.999, "1.00 ms", Tone::primary},  // below 1 ms keeps two decimals even when it rounds up
        {1.0, "1 ms", Tone::primary},
        {12.6, "13 ms", Tone::primary},
        {2.5, "2 ms", Tone::primary},  // halves round to even, as printf does
        {0.125, "0.12 ms", Tone::primary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScanCells::ping(row(c.ms), steadyNow), (ScanCells::Text{c.text, c.tone}));
    }
}

TEST(ScanCellText, PingCellIgnoresACommaLocale) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 is not installed";
    const auto text = ScanCells::ping(row(0.42), steadyNow).text;
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(text, "0.42 ms");
}

// The age counts on the steady clock alone: a row stamped while the wall clock ran an hour ahead reads its
// true age, neither a negative one nor an hour too many.
TEST(ScanCellText, OfflineRowShowsWhenLastSeenNotItsTime) {
    auto device = row(3.2);
    device.offline = true;
    device.lastSeen = now + hours(1);
    device.lastSeenSteady = steadyNow - seconds(185);
    EXPECT_EQ(ScanCells::ping(device, steadyNow), (ScanCells::Text{"offline · 3m ago", Tone::orange}));
    EXPECT_EQ(ScanCells::offlineTooltip("14:02"), "Answered ping before, not in the latest scan. Last seen 14:02.");
}

TEST(ScanCellText, WebCell) {
    auto device = row();
    EXPECT_EQ(ScanCells::webURL(device), "http://10.0.0.7");
    device.webPort = 443;
    EXPECT_EQ(ScanCells::webURL(device), "https://10.0.0.7");
    device.webPort = 80;
    EXPECT_EQ(ScanCells::webURL(device), "http://10.0.0.7");
    device.webPort = 8443;
    EXPECT_EQ(ScanCells::webURL(device), "http://10.0.0.7");

    EXPECT_EQ(ScanCells::webLabel(443), "https");
    EXPECT_EQ(ScanCells::webLabel(80), "http");
    EXPECT_EQ(ScanCells::webPlaceholder(ScanPhase::of(ScanPhase::Kind::checkingWeb)), "…");
    for (auto kind : {ScanPhase::Kind::idle, ScanPhase::Kind::scanning, ScanPhase::Kind::checkingControl,
                      ScanPhase::Kind::done})
        EXPECT_EQ(ScanCells::webPlaceholder(ScanPhase::of(kind)), "—");
}

TEST(ScanCellText, MakerAndMACCells) {
    auto device = row();
    EXPECT_EQ(ScanCells::maker(device), (ScanCells::Text{"—", Tone::secondary}));
    EXPECT_EQ(ScanCells::mac(device), "—");
    device.mac = "00:1c:42:0a:0b:0c";
    EXPECT_EQ(ScanCells::maker(device), (ScanCells::Text{"Unknown maker", Tone::secondary}));
    EXPECT_EQ(ScanCells::mac(device), "00:1c:42:0a:0b:0c");
    device.vendor = "Acme Audio Ltd";
    EXPECT_EQ(ScanCells::maker(device), (ScanCells::Text{"Acme Audio Ltd", Tone::primary}));
}

TEST(ScanCellText, ShortProtocol) {
    EXPECT_EQ(ScanCells::shortProtocol("Samsung display (MDC)"), "Samsung display");
    EXPECT_EQ(ScanCells::shortProtocol("A (x) (y)"), "A");
    EXPECT_EQ(ScanCells::shortProtocol(" (MDC)"), "");
    EXPECT_EQ(ScanCells::shortProtocol("Name(no space)"), "Name(no space)");
    EXPECT_EQ(ScanCells::shortProtocol("PJLink"), "PJLink");
}

TEST(ScanCellText, ControlSummaryFamiliesAndBadges) {
    struct Case {
        const char* what;
        std::vector<ControlMatch> matches;
        bool family;
        const char* summary;
        std::optional<std::string> more;
    };
    const Case cases[] = {
        {"none", {}, false, "", std::nullopt},
        {"one", {match("Samsung display (MDC)", 1515)}, false, "Samsung display", std::nullopt},
        {"two of one word and port", {match("W one (a)", 23), match("W two", 23)}, false, "W one", "+1"},
        {"three of one family", {match("W one (a)", 23), match("W two", 23), match("W three", 23)}, true,
         "W command strings (3 models)", std::nullopt},
        {"three on two ports", {match("W one (a)", 23), match("W two", 23), match("W three", 24)}, false, "W one", "+2"},
        {"first word is case-sensitive", {match("W one", 23), match("w two", 23), match("W three", 23)}, false,
         "W one", "+2"},
        {"leading spaces do not count", {match("  W one", 23), match("W two", 23), match("W  three", 23)}, true,
         "W command strings (3 models)", std::nullopt},
        {"blank names form a family", {match("", 23), match("   ", 23), match(" ", 23)}, true, "", std::nullopt},
        {"a blank family falls back to the short name", {match("   ", 23), match("", 23), match(" ", 23)}, true, "   ",
         std::nullopt},
        {"different names", {match("PJLink", 4352), match("Sony ADCP (x)", 53595)}, false, "PJLink", "+1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScanCells::sameFamily(c.matches), c.family);
        EXPECT_EQ(ScanCells::controlSummary(c.matches), c.summary);
        EXPECT_EQ(ScanCells::moreBadge(c.matches), c.more);
    }
}

TEST(ScanCellText, ControlPlaceholderToneAndTooltip) {
    EXPECT_EQ(ScanCells::controlPlaceholder(ScanPhase::of(ScanPhase::Kind::checkingControl)), "…");
    EXPECT_EQ(ScanCells::controlPlaceholder(ScanPhase::of(ScanPhase::Kind::checkingWeb)), "—");
    EXPECT_EQ(ScanCells::controlPlaceholder(ScanPhase::of(ScanPhase::Kind::done)), "—");
    EXPECT_EQ(ScanCells::confidenceTone(Confidence::possible), Tone::secondary);
    EXPECT_EQ(ScanCells::confidenceTone(Confidence::likely), Tone::blue);
    EXPECT_EQ(ScanCells::confidenceTone(Confidence::confirmed), Tone::green);

    EXPECT_EQ(ScanCells::controlTooltip({}), "");
    const std::vector<ControlMatch> matches = {match("PJLink (class 1)", 4352, Confidence::confirmed),
                                               match("Sony ADCP", 53595, Confidence::possible)};
    EXPECT_EQ(ScanCells::controlTooltip(matches),
              "PJLink (class 1) — port 4352 (confirmed)\nSony ADCP — port 53595 (possible)\n"
              "Right-click → Add to Command Console");
}

}  // namespace
