// Measured by hand, not part of the suite (disabled): how long the main thread is held at most while a
// Tessera that answers too slowly is read in full. Every request waits out its time-out one after another;
// the event loop must keep turning meanwhile.
//   build/Tests/CorvaleAppTests --gtest_also_run_disabled_tests --gtest_filter='LEDWallBenchmarks.*'
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

#include "LEDWalls/LEDWallTestSupport.h"

class LEDWallBenchmarks : public LEDWallTest {};

TEST_F(LEDWallBenchmarks, DISABLED_SlowTesseraFullRead) {
    FakeTessera fake({QHostAddress(QStringLiteral("127.0.0.54")), 0, std::nullopt});
    ASSERT_TRUE(fake.listen());
    fake.server().setDelay(std::chrono::milliseconds(4500));
    LEDWallClient wall(LEDWall::Config{fake.host().toStdString(), LEDWall::Brand::brompton, 8});

    QElapsedTimer total;
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.restart());
    });
    bool done = false;
    total.start();
    sinceTick.start();
    tick.start();
    wall.refresh([&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
    tick.stop();
    std::printf("full read of 12 slow resources: %lld ms, longest event-loop gap: %lld ms, status: %s\n",
                static_cast<long long>(total.elapsed()), static_cast<long long>(longest),
                wall.status().message.toUtf8().constData());
}
