// The fuzz targets' invariants on the fixture captures cut and changed in many ways, as a fast test.
#include <gtest/gtest.h>

#include <random>

#include "BridgeCheck/BridgeCheckExercise.h"
#include "BridgeCheck/CaptureFixtures.h"

namespace {

std::string fixtureText(const char* name) { return Text::joined(captureLines(name), "\n"); }

TEST(BridgeCheckRobustness, CaptureTextCutAtEveryOffset) {
    for (const char* name : {"stage-network.txt", "duplicate-arp.txt", "loopback-live.txt"}) {
        const std::string text = fixtureText(name);
        for (size_t cut = 0; cut <= text.size(); ++cut) {
            for (const auto& piece : {text.substr(0, cut), text.substr(cut)}) {
                const auto broken = exerciseCaptureText(piece);
                ASSERT_TRUE(broken.empty()) << name << " at " << cut << ": " << broken.front();
            }
        }
    }
}

TEST(BridgeCheckRobustness, CaptureTextWithChangedBytes) {
    const std::string text = fixtureText("stage-network.txt");
    std::mt19937 random(47809);
    const std::string alphabet = " >:,.0123456789abcdefABCDEF\n\t\xff\x80vlanethertypelength-";
    for (int round = 0; round < 300; ++round) {
        std::string changed = text;
        for (int k = 0; k < 8; ++k)
            changed[random() % changed.size()] = alphabet[random() % alphabet.size()];
        const auto broken = exerciseCaptureText(changed);
        ASSERT_TRUE(broken.empty()) << "round " << round << ": " << broken.front();
    }
}

TEST(BridgeCheckRobustness, PTPBytes) {
    std::mt19937 random(319);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes(random() % 60);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        if (bytes.size() > 1 && round % 3 == 0) bytes[1] = static_cast<std::uint8_t>((bytes[1] & 0xF0) | 0x02);
        const auto broken = exercisePTP(bytes);
        ASSERT_TRUE(broken.empty()) << "round " << round << ": " << broken.front();
    }
}

}  // namespace
