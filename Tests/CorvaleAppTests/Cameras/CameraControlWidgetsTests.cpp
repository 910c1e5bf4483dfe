#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "Cameras/CameraPad.h"
#include "Cameras/PanasonicPTZ.h"
#include "Cameras/Rocker.h"

namespace {

TEST(RockerWidget, ReportsEveryMoveAndZeroOnRelease) {
    std::vector<double> reported;
    Rocker rocker(QStringLiteral("Zoom"), QStringLiteral("Wide"), QStringLiteral("Tele"),
                  [&](double v) { reported.push_back(v); });
    rocker.track()->resize(226, 30);
    RockerTrack* track = rocker.track();
    QTest::mousePress(track, Qt::LeftButton, {}, QPoint(113, 15));
    QTest::mouseMove(track, QPoint(163, 15));
    QTest::mouseMove(track, QPoint(900, 15));
    QTest::mouseRelease(track, Qt::LeftButton, {}, QPoint(900, 15));
    ASSERT_GE(reported.size(), 3u);
    EXPECT_DOUBLE_EQ(reported.front(), 0);
    EXPECT_EQ(reported.back(), 0);
    EXPECT_NE(std::find(reported.begin(), reported.end(), 0.5), reported.end());
    EXPECT_NE(std::find(reported.begin(), reported.end(), 1.0), reported.end());

    // The track is never narrower than the knob's travel needs.
    rocker.resize(10, 60);
    EXPECT_GE(track->minimumWidth(), 60);
}

TEST(CameraPadWidget, PressAtTheCentreStopsAndReleaseEnds) {
    std::vector<std::string> paths;
    int releases = 0;
    CameraPad pad({[] { return 0.6; },
                   [&](const CameraControls::PadMove& m) { paths.push_back(PanasonicPTZ::panTilt(m.pan, m.tilt)); },
                   [&] { ++releases; }});
    QTest::mousePress(&pad, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&pad, QPoint(199, 0));
    QTest::mouseRelease(&pad, Qt::LeftButton, {}, QPoint(199, 0));
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), PanasonicPTZ::stop());
    EXPECT_EQ(paths.back(), "/cgi-bin/aw_ptz?cmd=%23PTS7979&res=1");
    EXPECT_EQ(releases, 1);
}

}  // namespace
