#include <gtest/gtest.h>

#include <vector>

#include "Cameras/CameraControls.h"
#include "Cameras/PanasonicPTZ.h"
#include "Cameras/ViscaPTZ.h"

namespace {

TEST(CameraRocker, ValuesFollowThePointerAndHoldAtTheEnds) {
    struct Case {
        double x;
        double width;
        double value;
    };
    const std::vector<Case> cases{
        {113, 226, 0},       // the centre
        {163, 226, 0.5},     // 50 points right of the centre of a 226-point track
        {13, 226, -1},       // 13 points from either end
        {213, 226, 1},
        {-400, 226, -1},     // dragged beyond the ends
        {900, 226, 1},
        {40, 60, 10.0 / 17},
        {10, 20, 0},         // narrower than the knob: no movement
        {13, 26, 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(CameraControls::rockerValue(c.x, c.width), c.value) << c.x << " on " << c.width;
    EXPECT_DOUBLE_EQ(CameraControls::rockerKnobOffset(1, 226), 100);
    EXPECT_DOUBLE_EQ(CameraControls::rockerKnobOffset(-0.5, 226), -50);
    EXPECT_DOUBLE_EQ(CameraControls::rockerKnobOffset(1, 20), 0);
}

TEST(CameraPad, PointerPositionsGiveTheCamerasSpeeds) {
    // The centre stops both axes.
    const auto centre = CameraControls::padMove(100, 100, 0.6);
    EXPECT_EQ(PanasonicPTZ::panTilt(centre.pan, centre.tilt), PanasonicPTZ::stop());
    EXPECT_EQ(ViscaPTZ::panTilt(centre.pan, centre.tilt, 23, 23), ViscaPTZ::stop());

    // Far past the upper right corner: the knob holds at (83, -83), full speed right and up at the maximum.
    const auto corner = CameraControls::padMove(500, -300, 0.6);
    EXPECT_DOUBLE_EQ(corner.dx, 83);
    EXPECT_DOUBLE_EQ(corner.dy, -83);
    EXPECT_EQ(PanasonicPTZ::panTilt(corner.pan, corner.tilt), "/cgi-bin/aw_ptz?cmd=%23PTS7979&res=1");
    const ViscaPTZ::Message birddog{0x81, 0x01, 0x06, 0x01, 0x0E, 0x0E, 0x02, 0x01, 0xFF};
    const ViscaPTZ::Message sony{0x81, 0x01, 0x06, 0x01, 0x0E, 0x0E, 0x02, 0x01, 0xFF};
    EXPECT_EQ(ViscaPTZ::panTilt(corner.pan, corner.tilt, 23, 23), birddog);
    EXPECT_EQ(ViscaPTZ::panTilt(corner.pan, corner.tilt, 24, 23), sony);

    // At full maximum speed the lower left edge gives the brands' top speeds.
    const auto full = CameraControls::padMove(-10, 190, 1.0);
    const ViscaPTZ::Message sonyFull{0x81, 0x01, 0x06, 0x01, 0x18, 0x17, 0x01, 0x02, 0xFF};
    EXPECT_EQ(ViscaPTZ::panTilt(full.pan, full.tilt, 24, 23), sonyFull);
    EXPECT_EQ(PanasonicPTZ::panTilt(full.pan, full.tilt), "/cgi-bin/aw_ptz?cmd=%23PTS0101&res=1");

    // Within about 2.8 points of the centre line an axis stays stopped at 0.6.
    const auto nearLine = CameraControls::padMove(102.7, 40, 0.6);
    const auto visca = ViscaPTZ::panTilt(nearLine.pan, nearLine.tilt, 23, 23);
    EXPECT_EQ(visca[4], 0x01);
    EXPECT_EQ(visca[6], 0x03);
    EXPECT_EQ(visca[7], 0x01);
}

TEST(CameraPresetGrid, StoredCountsOutsideTheCamerasRangeReadAsSixteen) {
    struct Case {
        int stored;
        int highest;
        int shown;
    };
    const std::vector<Case> cases{
        {16, 64, 16}, {32, 64, 32}, {64, 64, 64}, {1, 64, 1},     {0, 64, 16},   {-3, 64, 16},
        {65, 64, 16}, {100, 64, 16}, {100, 100, 100}, {101, 100, 16}, {64, 100, 64},
    };
    for (const auto& c : cases) EXPECT_EQ(CameraControls::presetCount(c.stored, c.highest), c.shown) << c.stored;
}

}  // namespace
