#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Cameras/CameraPanel.h"

namespace {

using ViscaCamera::Brand;

TEST(ViscaCameraPanel, EachBrandHasItsOwnTextsKeysAndSpeeds) {
    namespace Panel = ViscaCamera::Panel;
    EXPECT_EQ(Panel::navigationTitle(Brand::birddog), "BirdDog PTZ");
    EXPECT_EQ(Panel::navigationTitle(Brand::sony), "Sony PTZ");
    EXPECT_EQ(Panel::barTitle(Brand::birddog, ""), "BirdDog PTZ");
    EXPECT_EQ(Panel::barTitle(Brand::sony, "SRG-X400 Stage Left"), "SRG-X400 Stage Left");
    EXPECT_EQ(Panel::barSubtitle(Brand::birddog, false, "10.0.0.9"),
              "BirdDog P / X / MAX series \u00B7 VISCA over IP (UDP 52381)");
    EXPECT_EQ(Panel::barSubtitle(Brand::sony, false, ""), "Sony SRG, BRC and FR series \u00B7 VISCA over IP (UDP 52381)");
    EXPECT_EQ(Panel::barSubtitle(Brand::sony, true, "10.0.0.9"), "10.0.0.9 \u00B7 VISCA over IP");
    EXPECT_EQ(Panel::recentKey(Brand::birddog), "birddog.recent");
    EXPECT_EQ(Panel::recentKey(Brand::sony), "sonyptz.recent");
    EXPECT_EQ(Panel::presetCountKey(Brand::birddog), "birddog.presetCount");
    EXPECT_EQ(Panel::presetCountKey(Brand::sony), "sonyptz.presetCount");
    EXPECT_EQ(Panel::texts(Brand::birddog).tallyHelp, "");
    EXPECT_EQ(Panel::texts(Brand::sony).tallyHelp,
              "Sony cameras turn tally off after 15 s unless it's sent again \u2014 Vantrel keeps it on while connected.");
    EXPECT_EQ(Panel::texts(Brand::birddog).idleHint, "Enter the camera's IP address and connect.");
    EXPECT_EQ(Panel::texts(Brand::sony).idleHint,
              "Enter the camera's IP address and connect. VISCA over IP must be enabled on the camera (Sony: Network "
              "\u25B8 VISCA over IP).");
    EXPECT_EQ(Panel::texts(Brand::birddog).maxPan, 23);
    EXPECT_EQ(Panel::texts(Brand::sony).maxPan, 24);
    EXPECT_EQ(Panel::texts(Brand::sony).maxTilt, 23);
    EXPECT_EQ(Panel::presetChoices(), (std::vector<int>{16, 32, 64}));
}

TEST(CameraPanelRules, UnreportedSwitchesAndPresetTints) {
    // Not reported yet: power off and no standby warning; auto focus on and no focus rocker.
    EXPECT_FALSE(CameraPanel::powerShown(std::nullopt));
    EXPECT_FALSE(CameraPanel::showsStandby(std::nullopt));
    EXPECT_TRUE(CameraPanel::showsStandby(false));
    EXPECT_FALSE(CameraPanel::showsStandby(true));
    EXPECT_TRUE(CameraPanel::autoFocusShown(std::nullopt));
    EXPECT_FALSE(CameraPanel::showsFocusRocker(std::nullopt));
    EXPECT_FALSE(CameraPanel::showsFocusRocker(true));
    EXPECT_TRUE(CameraPanel::showsFocusRocker(false));

    using CameraPanel::Tint;
    const std::set<int> stored{3, 5};
    EXPECT_EQ(CameraPanel::presetTint(5, 5, stored), Tint::red);  // stored and recalled last
    EXPECT_EQ(CameraPanel::presetTint(3, 5, stored), Tint::accent);
    EXPECT_EQ(CameraPanel::presetTint(4, 5, stored), Tint::secondary);
    EXPECT_EQ(CameraPanel::presetTint(4, std::nullopt), Tint::secondary);
    EXPECT_EQ(CameraPanel::saveTitle(12), "Save current position as preset 12?");
}

TEST(CameraPanelRules, StoredPresetCountsOnlyWithinTheCamerasRange) {
    struct Case {
        std::optional<double> stored;
        int highest;
        int count;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases{
        {std::nullopt, 64, 16}, {64, 64, 64}, {32, 64, 32}, {20, 64, 20},  // 20 is no choice, still used
        {0, 64, 16},  {-3, 64, 16}, {65, 64, 16}, {100, 64, 16}, {100, 100, 100}, {101, 100, 16},
        {12.5, 64, 16}, {nan, 64, 16}, {1e12, 100, 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CameraPanel::storedPresetCount(c.stored, c.highest), c.count)
            << (c.stored ? *c.stored : -999) << " of " << c.highest;
    }
}

TEST(PanasonicPTZPanel, SubtitleChoicesAndPresetMenus) {
    namespace Panel = PanasonicPTZ::Panel;
    EXPECT_EQ(Panel::barSubtitle(false, "10.0.0.7"), "AW-UE / HE / UN series \u00B7 HTTP");
    EXPECT_EQ(Panel::barSubtitle(true, "10.0.0.7"), "10.0.0.7");
    EXPECT_EQ(Panel::presetChoices(), (std::vector<int>{16, 32, 64, 100}));
    PanasonicPTZ::State state;
    state.storedPresets = {2, 7};
    EXPECT_EQ(Panel::saveMessage(7, state), "This replaces what's stored there.");
    EXPECT_EQ(Panel::saveMessage(8, state), "");
    EXPECT_TRUE(Panel::offersDelete(2, state));
    EXPECT_FALSE(Panel::offersDelete(3, state));
}

}  // namespace
