// The Tesira Text Protocol: reply lines, the fields inside them, and the command lines the client sends.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Audio/DSPPrinters.h"
#include "Audio/Tesira.h"

using TesiraReplyCase = std::pair<std::string, std::optional<Tesira::Reply>>;

TEST(TesiraProtocol, ParsesReplyLines) {
    using Tesira::Reply;
    const std::vector<TesiraReplyCase> cases = {
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"\r\n", std::nullopt},
        {"Welcome to the Tesira Text Protocol Server...", std::nullopt},
        {"\"Level1\" get level 1", std::nullopt},
        {"+OK", Reply::ok("")},
        {"+OK \"value\":-10.000000", Reply::ok("\"value\":-10.000000")},
        {"  +OK \"value\":true\r", Reply::ok("\"value\":true")},
        {"\t+OK\t\"value\":12  \r\n", Reply::ok("\"value\":12")},
        {"+OKAY", Reply::ok("AY")},
        {"+ok", std::nullopt},
        {"-ERR", Reply::error("")},
        {"-ERR   address not found: {\"deviceId\":0}", Reply::error("address not found: {\"deviceId\":0}")},
        {"-ERR\u00A0INVALID COMMAND\u3000", Reply::error("INVALID COMMAND")},
        {"-err x", std::nullopt},
        {"!", Reply::publish("", "")},
        {"! \"publishToken\":\"MyLevel\" \"value\":-12.5", Reply::publish("MyLevel", "-12.5")},
        {"! \"publishToken\":\"Mute 1\" \"value\":\"on\"\r", Reply::publish("Mute 1", "\"on\"")},
        {"! \"publishToken\":tok \"value\":[1 2]", Reply::publish("tok", "[1 2]")},
        {"! \"value\":true", Reply::publish("", "true")},
        {"!\"publishToken\":\"\"\"", Reply::publish("", "")},
        {"\u2028+OK x\u2029", Reply::ok("x")},
        {"x+OK", std::nullopt},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(Tesira::parse(line), expected) << line;
}

TEST(TesiraProtocol, ExtractsFields) {
    const std::vector<std::tuple<const char*, const char*, std::optional<std::string>>> cases = {
        {"value", "\"value\":-10.000000", "-10.000000"},
        {"value", "\"value\":12 \"other\":1", "12"},
        {"value", "\"value\": 12", ""},
        {"value", "\"value\":", ""},
        {"value", "\"value\":\"Mic 1 in\" rest", "\"Mic 1 in\""},
        {"value", "\"value\":\"\"", "\"\""},
        {"value", "\"value\":\"open ended text", "open"},
        {"value", "\"value\":\"open", "open"},
        {"list", "\"list\":[\"Level1\" \"Mute 2\" \"DEVICE\"] \"x\":1", "[\"Level1\" \"Mute 2\" \"DEVICE\"]"},
        {"list", "\"list\":[\"a\" \"b\"", "[\"a\""},
        {"list", "\"list\":[]", "[]"},
        {"value", "\"other\":1", std::nullopt},
        {"value", "value:1", std::nullopt},
        {"value", "\"Value\":1", std::nullopt},
        {"value", "\"value\" :1", std::nullopt},
        {"value", "\"value\":1 \"value\":2", "1"},
        {"value", "\"xvalue\":9 \"value\":2", "2"},
        {"value", "", std::nullopt},
    };
    for (const auto& [name, text, expected] : cases) EXPECT_EQ(Tesira::field(name, text), expected) << text;
}

// Numbers are read with a full stop whatever the process's locale.
class TesiraNumbers : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        m_saved = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr) << GetParam() << " is not installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};

TEST_P(TesiraNumbers, ReadsTheValueField) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<const char*, std::optional<double>>> cases = {
        {"\"value\":-100.000000", -100.0},
        {"\"value\":12", 12.0},
        {"\"value\":-10.000000", -10.0},
        {"\"value\":-12.5 \"other\":x", -12.5},
        {"\"value\":+3e1", 30.0},
        {"\"value\":0x10", 16.0},
        {"\"value\":inf", inf},
        {"\"value\":\"12\"", std::nullopt},
        {"\"value\": 12", std::nullopt},
        {"\"value\":-12,5", std::nullopt},
        {"\"value\":[12]", std::nullopt},
        {"\"value\":", std::nullopt},
        {"\"value\":12dB", std::nullopt},
        {"\"list\":[]", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Tesira::number(text), expected) << text;
    const auto nan = Tesira::number("\"value\":nan");
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(*nan));
}

TEST_P(TesiraNumbers, WritesLevelsWithOneDecimal) {
    const std::vector<std::pair<double, const char*>> cases = {
        {-12.34, "-12.3"}, {-0.04, "-0.0"}, {-0.0, "-0.0"}, {0.04, "0.0"}, {12, "12.0"}, {-100, "-100.0"},
        {0.25, "0.2"},     {0.35, "0.3"},   {-12.35, "-12.3"}, {-12.36, "-12.4"}, {5.95, "6.0"}, {1e6, "1000000.0"},
    };
    for (const auto& [dB, text] : cases) EXPECT_EQ(Tesira::levelText(dB), text) << dB;
    EXPECT_EQ(Tesira::setLevel("Level1", 1, -12.34), "\"Level1\" set level 1 -12.3");
    EXPECT_EQ(Tesira::setLevel("Level1", 2, -0.04), "\"Level1\" set level 2 -0.0");
}

INSTANTIATE_TEST_SUITE_P(Locales, TesiraNumbers, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "C" : "German"); });

TEST(TesiraProtocol, ReadsBooleansExactly) {
    const std::vector<std::pair<const char*, std::optional<bool>>> cases = {
        {"\"value\":true", true},        {"\"value\":false", false},  {"\"value\":True", std::nullopt},
        {"\"value\":\"true\"", std::nullopt}, {"\"value\":1", std::nullopt}, {"\"value\":true1", std::nullopt},
        {"\"value\":false x", false},    {"", std::nullopt},           {"\"mute\":true", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Tesira::boolean(text), expected) << text;
}

TEST(TesiraProtocol, CollectsTheQuotedStringsOfTheList) {
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {"\"list\":[\"Level1\" \"Mute 2\" \"DEVICE\"]", {"Level1", "Mute 2", "DEVICE"}},
        {"\"list\":[\"\"]", {""}},
        {"\"list\":[\"\" \"a\"]", {"", "a"}},
        {"\"list\":[]", {}},
        {"\"list\":[\"a\" \"b c\"", {"a"}},
        {"\"list\":[\"a\" \"b", {"a"}},
        {"\"list\":[x \"a\" y,\"b\"]", {"a", "b"}},
        {"\"value\":[\"a\"]", {}},
        {"", {}},
        {"\"list\":\"solo\"", {"solo"}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Tesira::list(text), expected) << text;
}

TEST(TesiraProtocol, BuildsCommandLines) {
    const std::vector<std::pair<std::string, const char*>> cases = {
        {Tesira::tag("Level1"), "\"Level1\""},
        {Tesira::tag("Mute 2"), "\"Mute 2\""},
        {Tesira::tag("a\"b\"\""), "\"ab\""},
        {Tesira::tag(""), "\"\""},
        {Tesira::get("Level1", "level", 1), "\"Level1\" get level 1"},
        {Tesira::get("Level1", "numChannels"), "\"Level1\" get numChannels"},
        {Tesira::get("Mute 2", "mute", 64), "\"Mute 2\" get mute 64"},
        {Tesira::get("\"Q\"", "minLevel", -1), "\"Q\" get minLevel -1"},
        {Tesira::set("Level1", "level", 1, "-12.5"), "\"Level1\" set level 1 -12.5"},
        {Tesira::set("Mute 2", "mute", 3, "true"), "\"Mute 2\" set mute 3 true"},
        {Tesira::setMute("Mute 2", 3, true), "\"Mute 2\" set mute 3 true"},
        {Tesira::setMute("Mute 2", 1, false), "\"Mute 2\" set mute 1 false"},
        {Tesira::recallPreset(1001), "DEVICE recallPreset 1001"},
        {Tesira::recallPreset(-5), "DEVICE recallPreset -5"},
        {Tesira::recallPreset(std::numeric_limits<long long>::min()), "DEVICE recallPreset -9223372036854775808"},
        {Tesira::aliases, "SESSION get aliases"},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(line, expected);
    EXPECT_EQ(Tesira::port, 23);
    EXPECT_FALSE(Tesira::setLevel("Level1", 1, std::nan("")));
    EXPECT_FALSE(Tesira::setLevel("Level1", 1, -std::numeric_limits<double>::infinity()));
}

TEST(TesiraProtocol, ChannelCountsOutsideOneToSixtyFourAreCappedOrSkipped) {
    const std::vector<std::pair<const char*, std::optional<int>>> cases = {
        {"\"value\":2", 2},
        {"\"value\":2.9", 2},
        {"\"value\":64", 64},
        {"\"value\":65", 64},
        {"\"value\":100", 64},
        {"\"value\":1e18", 64},
        {"\"value\":1", 1},
        {"\"value\":0.5", std::nullopt},
        {"\"value\":0", std::nullopt},
        {"\"value\":-3", std::nullopt},
        {"\"value\":nan", std::nullopt},
        {"\"value\":inf", std::nullopt},
        {"\"value\":1e300", std::nullopt},
        {"\"value\":9223372036854775808", std::nullopt},
        {"\"value\":-1e300", std::nullopt},
        {"\"value\":\"2\"", std::nullopt},
        {"address not found", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Tesira::channelCount(text), expected) << text;
}

TEST(TesiraProtocol, LevelBoundsFallBackWhenNotFinite) {
    using Tesira::Block;
    const std::vector<std::tuple<const char*, double, double>> cases = {
        {"\"value\":-60.000000", Block::defaultMinLevel, -60.0},
        {"\"value\":20", Block::defaultMaxLevel, 20.0},
        {"\"value\":-inf", Block::defaultMinLevel, -100.0},
        {"\"value\":inf", Block::defaultMaxLevel, 12.0},
        {"\"value\":nan", Block::defaultMaxLevel, 12.0},
        {"\"value\":\"x\"", Block::defaultMinLevel, -100.0},
        {"", Block::defaultMaxLevel, 12.0},
    };
    for (const auto& [text, fallback, expected] : cases) EXPECT_EQ(Tesira::levelBound(text, fallback), expected) << text;
}

TEST(TesiraProtocol, ANewBlockHasTheDefaultRange) {
    const Tesira::Block block("Level1", 2, true, false);
    EXPECT_EQ(block.alias, "Level1");
    EXPECT_EQ(block.channels, 2);
    EXPECT_TRUE(block.hasLevel);
    EXPECT_FALSE(block.hasMute);
    EXPECT_EQ(block.minLevel, -100.0);
    EXPECT_EQ(block.maxLevel, 12.0);
    EXPECT_TRUE(block.levels.empty());
    EXPECT_TRUE(block.mutes.empty());
    Tesira::Block other = block;
    other.levels[1] = -10;
    EXPECT_NE(other, block);
}
