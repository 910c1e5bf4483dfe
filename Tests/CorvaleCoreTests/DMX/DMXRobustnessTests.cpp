#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "DMX/DMXExercise.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<Bytes> seeds() {
    return {
        SACN::packet(1, Bytes(512, 0xAB), "Desk", Bytes(16, 1), 100, 1, false),
        SACN::packet(63999, Bytes(3, 1), std::string(70, 'n'), {}, 300, 255, true),
        ArtNet::packet(0x7FFF, Bytes(512, 0x55), 9),
        ArtNet::packet(0, {}, 0),
        Bytes{'[', ']'},
        Bytes{},
    };
}

// Every seed, cut at every length and with single bytes changed at random: no crash, every invariant
// holds.
TEST(DMXRobustness, CutAndChangedPackets) {
    std::mt19937 random(48);
    for (const auto& seed : seeds()) {
        for (size_t length = 0; length <= seed.size(); ++length) {
            const auto broken = exerciseDMX(std::span(seed).first(length));
            ASSERT_TRUE(broken.empty()) << broken.front() << " at length " << length;
        }
        for (int round = 0; round < 2000 && !seed.empty(); ++round) {
            Bytes changed = seed;
            for (int i = 0; i < 3; ++i) changed[random() % changed.size()] = static_cast<std::uint8_t>(random());
            const auto broken = exerciseDMX(changed);
            ASSERT_TRUE(broken.empty()) << broken.front();
        }
    }
}

TEST(DMXRobustness, SceneTexts) {
    const char* const texts[] = {
        R"([{"id":"6F1C2A4B-8D3E-4F50-9A61-7B8C9D0E1F23","name":"A","captured":-0.0,"universes":[],"output":"sACN","priority":0}])",
        R"([{"id":"6F1C2A4B-8D3E-4F50-9A61-7B8C9D0E1F23","name":"\u0000","captured":1e308,"universes":[{"proto":"","universe":-9223372036854775808,"slots":[255]}],"output":"Art-Net","priority":9223372036854775807}])",
        R"([{"id":"6F1C2A4B-8D3E-4F50-9A61-7B8C9D0E1F23","name":"A","captured":1e999,"universes":[],"output":"sACN","priority":0}])",
        R"([{"id":"6F1C2A4B-8D3E-4F50-9A61-7B8C9D0E1F23","name":"A","captured":5,"universes":[],"output":"sACN","priority":18446744073709551615}])",
    };
    for (const char* text : texts) {
        const auto broken = exerciseDMX(std::span(reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)));
        EXPECT_TRUE(broken.empty()) << broken.front();
    }
    EXPECT_TRUE(DMXScene::decodeList(texts[0]));
    EXPECT_TRUE(DMXScene::decodeList(texts[1]));
    EXPECT_FALSE(DMXScene::decodeList(texts[2]));
    EXPECT_FALSE(DMXScene::decodeList(texts[3]));
}

}  // namespace
