#include <gtest/gtest.h>

#include "LEDWalls/LEDWallConfig.h"

using LEDWall::Brand;
using LEDWall::Config;

TEST(LEDWallConfig, RoundTripAndRecordByRecordDecoding) {
    const std::vector<Config> list{{"10.0.0.5:5300", Brand::novastar, 26}, {"wall.local", Brand::brompton, 8}};
    const auto text = LEDWall::encodeConfigs(list);
    EXPECT_EQ(text, R"([{"host":"10.0.0.5:5300","brand":"NovaStar","presets":26},)"
                    R"({"host":"wall.local","brand":"Brompton Tessera","presets":8}])");
    EXPECT_EQ(LEDWall::decodeConfigs(text).value(), (JsonRead::ListReading<Config>{list, {}}));
    EXPECT_EQ(LEDWall::decodeConfigs("[]").value().items, std::vector<Config>{});

    // A record of another shape is left out, the others read; a text that is no JSON array is no list.
    const char* leftOut[] = {
        R"({"host":"b","brand":"Barco","presets":8})",
        R"({"host":"b","brand":"NovaStar"})",
        R"({"host":"b","brand":"novastar","presets":8})",
        R"({"host":1,"brand":"NovaStar","presets":8})",
        R"({"host":"b","brand":"NovaStar","presets":"8"})",
    };
    for (const char* record : leftOut) {
        const auto read = LEDWall::decodeConfigs(std::string("[") + record + R"(,{"host":"a","brand":"NovaStar","presets":8}])");
        ASSERT_TRUE(read) << record;
        EXPECT_EQ(read->items, (std::vector<Config>{{"a", Brand::novastar, 8}})) << record;
        ASSERT_EQ(read->leftOut.size(), 1u) << record;
        EXPECT_TRUE(read->leftOut.front().starts_with("[0]")) << read->leftOut.front();
    }
    for (const char* text : {R"({"host":"a","brand":"NovaStar","presets":8})", "not json", ""})
        EXPECT_EQ(LEDWall::decodeConfigs(text), std::nullopt) << text;
}
