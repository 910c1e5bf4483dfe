#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "LEDWalls/Brompton.h"

using Brompton::Path;
using nlohmann::json;

TEST(Brompton, PathsAndUrls) {
    EXPECT_EQ(allCases<Path>().size(), 12u);
    EXPECT_EQ(allCases<Path>().front(), Path::processorName);
    EXPECT_EQ(allCases<Path>().back(), Path::inputNumber);
    EXPECT_EQ(fromRaw<Path>("presets/active/number"), Path::presetNumber);
    EXPECT_EQ(fromRaw<Path>("Presets/active/number"), std::nullopt);
    EXPECT_EQ(fromRaw<Path>("presets/active"), std::nullopt);

    const struct {
        const char* host;
        std::optional<std::string> url;
    } cases[] = {
        {"10.0.0.5", "http://10.0.0.5/api/override/blackout/enabled"},
        {"10.0.0.5:8080", "http://10.0.0.5:8080/api/override/blackout/enabled"},
        {"tessera.local", "http://tessera.local/api/override/blackout/enabled"},
        {"[::1]:8080", "http://[::1]:8080/api/override/blackout/enabled"},
        // Text that would send the request to another host or path is refused.
        {"user@10.0.0.5", std::nullopt},
        {"10.0.0.5/x?", std::nullopt},
        {"10.0.0.5#", std::nullopt},
        {"10.0.0.5 ", std::nullopt},
        {"10.0.0.5:70000", std::nullopt},
        {"10.0.0.5:", std::nullopt},
        {"", std::nullopt},
        {":80", std::nullopt},
        {"[]", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Brompton::url(c.host, Path::blackout), c.url) << c.host;
}

TEST(Brompton, WriteBodies) {
    EXPECT_EQ(Brompton::body(true), R"({"data":true})");
    EXPECT_EQ(Brompton::body(std::int64_t(40)), R"({"data":40})");
    EXPECT_EQ(Brompton::body(std::string("hdmi")), R"({"data":"hdmi"})");
    EXPECT_EQ(Brompton::body(std::string("a\"b")), R"({"data":"a\"b"})");
    EXPECT_EQ(Brompton::body(std::string("\xFF")), std::nullopt);
}

TEST(Brompton, ReadingRepliesAndErrors) {
    const struct {
        const char* reply;
        std::optional<json> value;
        std::optional<std::string> error;
    } cases[] = {
        {R"({"data": 42})", json(42), std::nullopt},
        {R"({"data": 1, "x": 2})", std::nullopt, std::nullopt},
        {"{}", std::nullopt, std::nullopt},
        {R"({"response-code": "Value out of range"})", std::nullopt, "Value out of range"},
        {R"({"data": 1, "response-code": "busy"})", std::nullopt, "busy"},
        {R"({"response-code": 404})", std::nullopt, std::nullopt},
        {"[1, 2]", std::nullopt, std::nullopt},
        {"42", std::nullopt, std::nullopt},
        {"{\"data\": ", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {R"({"value": "x"})", json("x"), std::nullopt},
        {R"({"data": null})", json(nullptr), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Brompton::value(c.reply), c.value) << c.reply;
        EXPECT_EQ(Brompton::error(c.reply), c.error) << c.reply;
    }
}

TEST(Brompton, ApplyTakesEachFieldKind) {
    struct Case {
        Path path;
        const char* value;  // JSON text
        std::function<void(Brompton::State&)> expect;
    };
    // Each case starts from a state with every field set, so that "unchanged" and "none" differ.
    Brompton::State full;
    full.name = "Wall";
    full.type = "SX40";
    full.project = "Show";
    full.brightness = 500;
    full.blackout = true;
    full.freeze = true;
    full.testPattern = true;
    full.pattern = "red";
    full.preset = 4;
    full.presetName = "Day";
    full.inputType = "sdi";
    full.inputNumber = 2;

    const std::vector<Case> cases = {
        {Path::brightness, R"("75")", [](auto& s) { s.brightness = 75; }},
        {Path::brightness, R"("-3")", [](auto& s) { s.brightness = -3; }},
        {Path::brightness, R"("+7")", [](auto& s) { s.brightness = 7; }},
        {Path::brightness, R"("7.5")", [](auto& s) { s.brightness = std::nullopt; }},
        {Path::brightness, R"("abc")", [](auto& s) { s.brightness = std::nullopt; }},
        {Path::brightness, R"("")", [](auto& s) { s.brightness = std::nullopt; }},
        {Path::brightness, R"(" 7")", [](auto& s) { s.brightness = std::nullopt; }},
        {Path::brightness, R"("+-7")", [](auto& s) { s.brightness = std::nullopt; }},
        {Path::brightness, R"("9223372036854775808")", [](auto& s) { s.brightness = std::nullopt; }},
        {Path::brightness, R"("-9223372036854775808")",
         [](auto& s) { s.brightness = std::numeric_limits<std::int64_t>::min(); }},
        {Path::brightness, "40.9", [](auto& s) { s.brightness = 40; }},
        {Path::brightness, "-40.9", [](auto& s) { s.brightness = -40; }},
        {Path::brightness, "true", [](auto& s) { s.brightness = 1; }},
        // Numbers beyond the 64-bit range are unusable rather than converted.
        {Path::brightness, "1e300", [](auto& s) { s.brightness = std::nullopt; }},
        {Path::presetNumber, "-1e19", [](auto& s) { s.preset = std::nullopt; }},
        {Path::presetNumber, "18446744073709551615", [](auto& s) { s.preset = std::nullopt; }},
        {Path::presetNumber, "9223372036854775807",
         [](auto& s) { s.preset = std::numeric_limits<std::int64_t>::max(); }},
        {Path::inputNumber, "null", [](auto& s) { s.inputNumber = std::nullopt; }},
        {Path::inputNumber, "[1]", [](auto& s) { s.inputNumber = std::nullopt; }},
        {Path::blackout, R"("TRUE")", [](auto& s) { s.blackout = false; }},
        {Path::blackout, R"("true")", [](auto& s) { s.blackout = true; }},
        {Path::blackout, "0", [](auto& s) { s.blackout = false; }},
        {Path::freeze, "2", [](auto& s) { s.freeze = true; }},
        {Path::freeze, "false", [](auto& s) { s.freeze = false; }},
        {Path::testPattern, "null", [](auto& s) { s.testPattern = std::nullopt; }},
        {Path::testPattern, "{}", [](auto& s) { s.testPattern = std::nullopt; }},
        {Path::processorName, "null", [](auto&) {}},
        {Path::processorName, "[]", [](auto&) {}},
        {Path::processorName, R"("Stage <b>L</b>")", [](auto& s) { s.name = "Stage <b>L</b>"; }},
        {Path::processorType, "12", [](auto& s) { s.type = "12"; }},
        {Path::project, "true", [](auto& s) { s.project = "1"; }},
        {Path::presetName, "null", [](auto& s) { s.presetName = std::nullopt; }},
        {Path::presetName, "12", [](auto& s) { s.presetName = "12"; }},
        {Path::presetName, "2.5", [](auto& s) { s.presetName = "2.5"; }},
        {Path::testPatternType, R"("smpte-bars")", [](auto& s) { s.pattern = "smpte-bars"; }},
        {Path::inputType, "false", [](auto& s) { s.inputType = "0"; }},
        {Path::inputType, R"({"a":1})", [](auto& s) { s.inputType = std::nullopt; }},
    };
    for (const auto& c : cases) {
        auto state = full;
        state.apply(c.path, json::parse(c.value));
        auto expected = full;
        c.expect(expected);
        EXPECT_EQ(state, expected) << toRaw(c.path) << " <- " << c.value;
    }
}

TEST(Brompton, StatesCompareEveryField) {
    EXPECT_EQ(Brompton::State(), Brompton::State());
    Brompton::State other;
    other.lastError = "presets/active/number: Value out of range";
    EXPECT_NE(Brompton::State(), other);
    EXPECT_EQ(Brompton::testPatterns.size(), 23u);
    EXPECT_EQ(Brompton::testPatterns[18], "smpte-bars");
}
