#include <gtest/gtest.h>

#include "Displays/DisplayConfig.h"

namespace DisplayConfigTests {

using namespace Displays;

TEST(DisplayConfig, RoundTripAndKeys) {
    const std::vector<Config> configs{{"10.0.0.20", Brand::nec, 3, "00:1c:42:0a:0b:0c", std::nullopt},
                                      {"10.0.0.21", Brand::lg, 1, std::nullopt, "Lobby \u201CLeft\u201D"}};
    const std::string text = encodeConfigs(configs);
    EXPECT_TRUE(text.starts_with(R"([{"host":"10.0.0.20","brand":"Sharp NEC","displayID":3,"mac":"00:1c:42:0a:0b:0c"},)"))
        << text;
    EXPECT_EQ(decodeConfigs(text).value().items, configs);
    EXPECT_TRUE(decodeConfigs(text).value().whole());
    EXPECT_EQ(decodeConfigs("[]").value().items, std::vector<Config>{});
}

// A record that lacks a key, holds another type or names no brand is left out, and the others are read; a
// text that is no JSON array reads as no list.
TEST(DisplayConfig, AnUnreadableRecordIsLeftOutAndTheOthersRead) {
    const Config good{"a", Brand::nec, 1, std::nullopt, std::nullopt};
    const char* leftOut[] = {
        R"({"host":"b","brand":"Sharp NEC"})",
        R"({"host":"b","brand":"Wattbox","displayID":1})",
        R"({"host":"b","brand":"sharp nec","displayID":1})",
        R"({"host":"b","brand":"Sharp NEC","displayID":1.5})",
        R"({"host":"b","brand":"Sharp NEC","displayID":"2"})",
        R"({"host":"b","brand":"Sharp NEC","displayID":4294967296})",
    };
    for (const char* record : leftOut) {
        const std::string text = std::string(R"([{"host":"a","brand":"Sharp NEC","displayID":1},)") + record + "]";
        const auto read = decodeConfigs(text);
        ASSERT_TRUE(read) << record;
        EXPECT_EQ(read->items, std::vector<Config>{good}) << record;
        ASSERT_EQ(read->leftOut.size(), 1u) << record;
        EXPECT_TRUE(read->leftOut.front().starts_with("[1]")) << read->leftOut.front();
    }
    for (const char* text : {R"({"host":"a"})", "not json", ""}) EXPECT_EQ(decodeConfigs(text), std::nullopt) << text;
    // Optional keys may be missing or null; other keys are ignored.
    const auto loose = decodeConfigs(R"x([{"host":"a","brand":"LG (IP Control)","displayID":2,"mac":null,"x":1}])x");
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->items, (std::vector<Config>{{"a", Brand::lg, 2, std::nullopt, std::nullopt}}));
    EXPECT_TRUE(loose->whole());
}

}  // namespace DisplayConfigTests
