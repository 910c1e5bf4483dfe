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
    EXPECT_EQ(decodeConfigs(text), configs);
    EXPECT_EQ(decodeConfigs("[]"), std::vector<Config>{});
}

TEST(DisplayConfig, OneUnreadableElementFailsTheList) {
    const char* unreadable[] = {
        R"([{"host":"a","brand":"Sharp NEC","displayID":1},{"host":"b","brand":"Sharp NEC"}])",
        R"([{"host":"a","brand":"Sharp NEC","displayID":1},{"host":"b","brand":"Wattbox","displayID":1}])",
        R"([{"host":"a","brand":"sharp nec","displayID":1}])",
        R"([{"host":"a","brand":"Sharp NEC","displayID":1.5}])",
        R"([{"host":"a","brand":"Sharp NEC","displayID":"1"}])",
        R"({"host":"a"})",
        "not json",
        "",
    };
    for (const char* text : unreadable) EXPECT_EQ(decodeConfigs(text), std::nullopt) << text;
    // Optional keys may be missing or null; other keys are ignored.
    const auto loose = decodeConfigs(R"x([{"host":"a","brand":"LG (IP Control)","displayID":2,"mac":null,"x":1}])x");
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->front(), (Config{"a", Brand::lg, 2, std::nullopt, std::nullopt}));
}

}  // namespace DisplayConfigTests
