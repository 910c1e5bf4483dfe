#include <gtest/gtest.h>

#include "LEDWalls/LEDWallConfig.h"

using LEDWall::Brand;
using LEDWall::Config;

TEST(LEDWallConfig, RoundTripAndStrictDecoding) {
    const std::vector<Config> list{{"10.0.0.5:5300", Brand::novastar, 26}, {"wall.local", Brand::brompton, 8}};
    const auto text = LEDWall::encodeConfigs(list);
    EXPECT_EQ(text, R"([{"host":"10.0.0.5:5300","brand":"NovaStar","presets":26},)"
                    R"({"host":"wall.local","brand":"Brompton Tessera","presets":8}])");
    EXPECT_EQ(LEDWall::decodeConfigs(text), list);
    EXPECT_EQ(LEDWall::decodeConfigs("[]"), std::vector<Config>{});

    const char* unreadable[] = {
        R"([{"host":"a","brand":"NovaStar","presets":8},{"host":"b","brand":"Barco","presets":8}])",
        R"([{"host":"a","brand":"NovaStar","presets":8},{"host":"b","brand":"NovaStar"}])",
        R"([{"host":"a","brand":"novastar","presets":8}])",
        R"([{"host":1,"brand":"NovaStar","presets":8}])",
        R"([{"host":"a","brand":"NovaStar","presets":"8"}])",
        R"({"host":"a","brand":"NovaStar","presets":8})",
        "not json",
        "",
    };
    for (const char* text : unreadable) EXPECT_EQ(LEDWall::decodeConfigs(text), std::nullopt) << text;
}
