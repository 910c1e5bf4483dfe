// By hand, not in the suite: a second of fast pad dragging against the fake cameras on real timers, with a
// preset recall given half way. Prints what the camera received, the last speeds, and how long the recall
// waited.
//   build/Tests/CorvaleAppTests --gtest_also_run_disabled_tests --gtest_filter='CameraMoveBenchmark.*'
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "Cameras/PanasonicPTZClient.h"
#include "Cameras/ViscaCameraClient.h"
#include "PanasonicAW/FakePanasonicCamera.h"
#include "Visca/FakeViscaCamera.h"

namespace {

constexpr int benchMoves = 1000;

// Calls `move(i)` for i = 0…999 spread over one second, and `recall()` at move 500; returns the time of
// the recall in ms from the start.
qint64 dragForOneSecond(const std::function<void(int)>& move, const std::function<void()>& recall, QElapsedTimer& clock) {
    qint64 recalledAt = -1;
    int done = 0;
    clock.start();
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    pace.setInterval(1);
    QObject::connect(&pace, &QTimer::timeout, [&] {
        // Catch up with the wall clock: a busy loop still gives 1,000 moves in about a second.
        const qint64 due = std::min<qint64>(benchMoves, clock.elapsed() + 1);
        while (done < due) {
            move(done);
            if (done == benchMoves / 2) {
                recall();
                recalledAt = clock.elapsed();
            }
            ++done;
        }
        if (done >= benchMoves) pace.stop();
    });
    pace.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done >= benchMoves; }, 20000));
    return recalledAt;
}

TEST(CameraMoveBenchmark, DISABLED_ViscaPadMoves) {
    FakeViscaCamera camera;
    ASSERT_TRUE(camera.listen());
    ViscaCameraClient::Options options;
    options.port = camera.port();
    options.webPort = 9;
    ViscaCameraClient client(ViscaCamera::Brand::sony, options);
    client.connect(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.status() == LineStatus::connected(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client.name().isEmpty(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.received().size() >= 3; }, 5000));  // reset, power, version
    camera.clearReceived();

    const QByteArray recall = QByteArray::fromHex("8101043f0202ff");
    QElapsedTimer clock;
    qint64 arrived = -1;
    QObject::connect(&camera, &FakeViscaCamera::datagramReceived, [&] {
        if (arrived < 0 && !camera.received().isEmpty() && camera.received().last().message == recall) arrived = clock.elapsed();
    });
    const qint64 recalledAt = dragForOneSecond(
        [&](int i) { client.move("pt", ViscaPTZ::panTilt(double(i) / benchMoves, 0.5, 24, 23)); },
        [&] { client.send(ViscaPTZ::recall(3)); }, clock);
    const qint64 dragEnd = clock.elapsed();
    client.move("pt", ViscaPTZ::stop());
    // Moves go before queued commands, so the recall follows the stop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived >= 0; }, 5000));
    int moves = 0;
    QByteArray lastMove;
    for (const auto& datagram : camera.received()) {
        if (datagram.message.startsWith(QByteArray::fromHex("81010601"))) {
            ++moves;
            if (datagram.message.mid(6, 2) != QByteArray::fromHex("0303")) lastMove = datagram.message;
        }
    }
    std::printf("VISCA: %d moves over %lld ms -> camera received %d pan/tilt datagrams (%d total); last move pan speed %d "
                "tilt speed %d; recall queued at %lld ms, received at %lld ms (waited %lld ms)\n",
                benchMoves, static_cast<long long>(dragEnd), moves, static_cast<int>(camera.received().size()),
                lastMove.size() > 5 ? int(quint8(lastMove[4])) : -1, lastMove.size() > 5 ? int(quint8(lastMove[5])) : -1,
                static_cast<long long>(recalledAt), static_cast<long long>(arrived),
                static_cast<long long>(arrived - recalledAt));
}

TEST(CameraMoveBenchmark, DISABLED_PanasonicPadMovesAt20msLatency) {
    FakePanasonicCamera camera;
    ASSERT_TRUE(camera.listen());
    camera.server().setDelay(std::chrono::milliseconds(20));
    PanasonicPTZClient client;
    const QString host = QStringLiteral("127.0.0.1:") + QString::number(camera.port());
    client.connect(host);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.status().is(PanasonicPTZClient::Status::Kind::connected); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.queuedPaths().empty() && !client.state().storedPresets.empty(); }, 5000));
    camera.server().clearLog();

    const std::string recallPath = PanasonicPTZ::recall(3);
    QElapsedTimer clock;
    const qint64 recalledAt = dragForOneSecond(
        [&](int i) { client.move("pt", PanasonicPTZ::panTilt(double(i) / benchMoves, 0.5)); },
        [&] { client.send(recallPath); }, clock);
    const qint64 dragEnd = clock.elapsed();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const auto& request : camera.server().requests())
            if (request.target == QByteArray::fromStdString(recallPath)) return true;
        return false;
    }, 10000));
    const qint64 arrived = clock.elapsed();
    client.move("pt", PanasonicPTZ::stop());
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.lastMove == "PTS5050"; }, 5000));
    int moves = 0;
    QByteArray lastMove;
    for (const auto& request : camera.server().requests()) {
        if (request.target.contains("PTS")) {
            ++moves;
            if (!request.target.contains("PTS5050")) lastMove = request.target;
        }
    }
    std::printf("Panasonic (20 ms latency): %d moves over %lld ms -> camera received %d PTS requests (%d total); last move "
                "%s; recall queued at %lld ms, seen by %lld ms (waited at most %lld ms)\n",
                benchMoves, static_cast<long long>(dragEnd), moves, static_cast<int>(camera.server().requests().size()),
                lastMove.constData(), static_cast<long long>(recalledAt), static_cast<long long>(arrived),
                static_cast<long long>(arrived - recalledAt));
}

}  // namespace
