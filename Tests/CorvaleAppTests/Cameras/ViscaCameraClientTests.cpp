#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "Cameras/ViscaCameraClient.h"
#include "Support/ManualTimers.h"
#include "Support/TestHttpServer.h"
#include "Visca/FakeViscaCamera.h"

namespace {

using Ms = std::chrono::milliseconds;
using Kind = LineStatus::Kind;

QByteArray viscaBytes(const ViscaPTZ::Message& message) {
    return QByteArray(reinterpret_cast<const char*>(message.data()), qsizetype(message.size()));
}

// A client of one brand on manual timers, talking to a fake camera on 127.0.0.1.
struct ViscaRig {
    explicit ViscaRig(ViscaCamera::Brand brand, quint16 webPort = 9,
                      const std::optional<QByteArray>& aboutPage = std::nullopt) {
        EXPECT_TRUE(camera.listen());
        if (aboutPage) {
            EXPECT_TRUE(camera.serveAboutPage(*aboutPage));
            webPort = camera.webPort();
        }
        ViscaCameraClient::Options options;
        options.port = camera.port();
        options.webPort = webPort;
        options.timers = timers;
        client = std::make_unique<ViscaCameraClient>(brand, options);
    }

    // The failure of a camera that does not answer.
    LineStatus noAnswer() const {
        return LineStatus::failure("No VISCA answer from 127.0.0.1 on UDP " + std::to_string(camera.port()) +
                                   ". Check VISCA over IP is enabled on the camera.");
    }

    bool waitForDatagrams(int count) {
        return QTest::qWaitFor([&] { return camera.received().size() >= count; }, 5000);
    }

    FakeViscaCamera camera;
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::unique_ptr<ViscaCameraClient> client;
};

TEST(ViscaCameraClient, OpensWithTheResetThenPacedInquiriesAndNamesASonyCamera) {
    ViscaRig rig(ViscaCamera::Brand::sony);
    rig.camera.vendor = 0x0001;
    rig.client->connect(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(rig.client->status(), LineStatus::connecting());
    ASSERT_TRUE(rig.waitForDatagrams(2));
    const auto first = rig.camera.received();
    EXPECT_EQ(first[0].type, 0x0200);
    EXPECT_EQ(first[0].message, QByteArray::fromHex("01"));
    EXPECT_EQ(first[1].type, 0x0110);
    EXPECT_EQ(first[1].sequence, 1u);
    EXPECT_EQ(first[1].message, viscaBytes(ViscaPTZ::powerInquiry()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.client->power() == true; }, 5000));
    EXPECT_EQ(rig.client->status(), LineStatus::connected());

    // The version inquiry waits out the pause after an inquiry.
    rig.timers->advance(Ms(119));
    EXPECT_EQ(rig.camera.received().size(), 2);
    rig.timers->advance(Ms(1));
    ASSERT_TRUE(rig.waitForDatagrams(3));
    EXPECT_EQ(rig.camera.received()[2].sequence, 2u);
    EXPECT_EQ(rig.camera.received()[2].message, viscaBytes(ViscaPTZ::versionInquiry()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.client->name().isEmpty(); }, 5000));
    EXPECT_EQ(rig.client->name(), QStringLiteral("Sony camera"));
    EXPECT_EQ(rig.client->version(), (ViscaPTZ::Version{0x0001, 0x0519, 0x0200}));
}

TEST(ViscaCameraClient, FailsAfterTwoSecondsOfSilenceDropsCommandsAndRecoversAtThePoll) {
    ViscaRig rig(ViscaCamera::Brand::sony);
    rig.camera.silent = true;
    rig.client->connect(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(rig.waitForDatagrams(2));
    rig.client->move("pt", ViscaPTZ::panTilt(1, 0));
    rig.client->send(ViscaPTZ::home());
    rig.timers->advance(Ms(1999));
    EXPECT_EQ(rig.client->status(), LineStatus::connecting());
    rig.timers->advance(Ms(1));
    EXPECT_EQ(rig.client->status(), rig.noAnswer());
    rig.client->send(ViscaPTZ::home());

    rig.camera.silent = false;
    rig.timers->advance(Ms(5000));  // the first poll, 7 s after connect
    ASSERT_TRUE(rig.waitForDatagrams(4));
    rig.timers->advance(Ms(120));
    ASSERT_TRUE(rig.waitForDatagrams(5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.client->status() == LineStatus::connected(); }, 5000));
    const auto wire = rig.camera.received();
    const QList<QByteArray> expected{QByteArray::fromHex("01"), viscaBytes(ViscaPTZ::powerInquiry()),
                                     viscaBytes(ViscaPTZ::versionInquiry()), viscaBytes(ViscaPTZ::powerInquiry()),
                                     viscaBytes(ViscaPTZ::focusModeInquiry())};
    ASSERT_EQ(wire.size(), expected.size());
    for (int i = 0; i < wire.size(); ++i) {
        EXPECT_EQ(wire[i].message, expected[i]) << i;
        if (i > 0) {
            EXPECT_EQ(wire[i].sequence, quint32(i)) << i;  // nothing dropped took a number
        }
    }
}

// A camera that answered and then loses power or its network: the poll it leaves unanswered for 2 s shows
// it failed, with the words of a camera that never answered; an answered poll changes nothing, and the camera
// is connected again at the first poll it answers.
TEST(ViscaCameraClient, ACameraThatFallsSilentIsFailedAfterAnUnansweredPollAndTakenBackWhenItAnswers) {
    ViscaRig rig(ViscaCamera::Brand::sony);
    rig.client->connect(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.client->status() == LineStatus::connected(); }, 5000));
    QSignalSpy statuses(rig.client.get(), &ViscaCameraClient::statusChanged);

    rig.camera.power = false;
    rig.timers->advance(Ms(7000));  // the first poll, answered
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.client->power() == false; }, 5000));
    rig.timers->advance(Ms(2000));
    EXPECT_EQ(rig.client->status(), LineStatus::connected());
    EXPECT_EQ(statuses.count(), 0);

    rig.camera.silent = true;
    rig.timers->advance(Ms(3000));  // the second poll, at 12 s
    rig.timers->advance(Ms(1999));
    EXPECT_EQ(rig.client->status(), LineStatus::connected());
    rig.timers->advance(Ms(1));
    EXPECT_EQ(rig.client->status(), rig.noAnswer());
    EXPECT_EQ(statuses.count(), 1);

    rig.camera.silent = false;
    rig.camera.power = true;
    rig.timers->advance(Ms(3000));  // the third poll, at 17 s
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.client->status() == LineStatus::connected(); }, 5000));
    EXPECT_EQ(rig.client->power(), true);
}

TEST(ViscaCameraClient, MovesGoFirstAndOnlyTheLatestOfAKind) {
    ViscaRig rig(ViscaCamera::Brand::sony);
    rig.client->connect(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(rig.waitForDatagrams(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.client->status() == LineStatus::connected(); }, 5000));
    rig.client->send(ViscaPTZ::home());
    rig.client->move("pt", ViscaPTZ::panTilt(0.2, 0));
    rig.client->move("pt", ViscaPTZ::panTilt(0.5, 0));
    rig.client->move("pt", ViscaPTZ::panTilt(1, 1));
    rig.timers->advance(Ms(120));  // the pause after the power inquiry: the newest move
    ASSERT_TRUE(rig.waitForDatagrams(3));
    EXPECT_EQ(rig.camera.received()[2].message, viscaBytes(ViscaPTZ::panTilt(1, 1)));
    EXPECT_EQ(rig.camera.received()[2].type, 0x0100);
    rig.timers->advance(Ms(40));
    ASSERT_TRUE(rig.waitForDatagrams(4));
    EXPECT_EQ(rig.camera.received()[3].message, viscaBytes(ViscaPTZ::versionInquiry()));
    rig.timers->advance(Ms(120));
    ASSERT_TRUE(rig.waitForDatagrams(5));
    EXPECT_EQ(rig.camera.received()[4].message, viscaBytes(ViscaPTZ::home()));

    // The sequence wraps to 0.
    rig.timers->advance(Ms(40));
    rig.client->setSequence(0xFFFFFFFFu);
    rig.client->send(ViscaPTZ::home());
    ASSERT_TRUE(rig.waitForDatagrams(6));
    EXPECT_EQ(rig.camera.received()[5].sequence, 0u);

    // Disconnecting during a pause sends nothing more and forgets what waited.
    rig.client->move("zoom", ViscaPTZ::zoom(1));
    rig.client->send(ViscaPTZ::home());
    rig.client->disconnect();
    rig.timers->advance(Ms(1000));
    EXPECT_EQ(rig.client->status(), LineStatus::idle());
    EXPECT_EQ(rig.camera.received().size(), 6);
}

TEST(ViscaCameraClient, ReadsRepliesAgainstTheLastInquiry) {
    ViscaRig rig(ViscaCamera::Brand::sony);
    rig.camera.silent = true;
    rig.client->connect(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(rig.waitForDatagrams(2));  // the power inquiry went out

    rig.client->handleDatagram(QByteArray::fromHex("020100010000000001"));  // the reset's reply
    EXPECT_EQ(rig.client->status(), LineStatus::connecting());
    rig.client->handleDatagram(QByteArray::fromHex("0111000300000001") + QByteArray::fromHex("905002FF"));
    EXPECT_EQ(rig.client->power(), true);
    EXPECT_EQ(rig.client->status(), LineStatus::connected());
    rig.client->handleDatagram(QByteArray::fromHex("905003FF"));
    EXPECT_EQ(rig.client->power(), false);
    EXPECT_EQ(rig.client->autoFocus(), std::nullopt);

    struct ErrorCase {
        const char* reply;
        const char* text;
    };
    for (const ErrorCase& c : {ErrorCase{"906141FF", "Not executable now (camera in standby?)"},
                               ErrorCase{"906001FF", "VISCA error 01"}, ErrorCase{"90610AFF", "VISCA error 0A"},
                               ErrorCase{"906003FF", "Command buffer full"}}) {
        rig.client->handleDatagram(QByteArray::fromHex(c.reply));
        EXPECT_EQ(rig.client->lastError(), QString::fromUtf8(c.text)) << c.reply;
    }

    // The version inquiry: another vendor, a second reply, a short payload.
    rig.timers->advance(Ms(120));
    ASSERT_TRUE(rig.waitForDatagrams(3));
    const QByteArray header = QByteArray::fromHex("0111000900000002");  // a 9-byte reply needs its header
    rig.client->handleDatagram(header + QByteArray::fromHex("90500020050E0120FF"));
    EXPECT_EQ(rig.client->name(), QStringLiteral("VISCA camera (vendor 0020)"));
    rig.client->handleDatagram(header + QByteArray::fromHex("90500001050E0120FF"));
    EXPECT_EQ(rig.client->name(), QStringLiteral("VISCA camera (vendor 0020)"));
    EXPECT_EQ(rig.client->version(), (ViscaPTZ::Version{0x0001, 0x050E, 0x0120}));
    rig.client->handleDatagram(QByteArray::fromHex("9050000105FF"));
    EXPECT_EQ(rig.client->version(), (ViscaPTZ::Version{0x0001, 0x050E, 0x0120}));
}

TEST(ViscaCameraClient, KeepsReadingAfterTheCameraPortWasClosedAndOpenedAgain) {
    ViscaRig rig(ViscaCamera::Brand::sony);
    rig.client->connect(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.client->status() == LineStatus::connected(); }, 5000));
    rig.timers->advance(Ms(240));  // the version inquiry and the pause after it
    ASSERT_TRUE(rig.waitForDatagrams(3));

    // The camera restarts: a datagram meets a closed port, and the refusal comes back.
    const quint16 port = rig.camera.port();
    rig.camera.close();
    rig.client->send(ViscaPTZ::home());
    rig.timers->advance(Ms(40));
    ASSERT_TRUE(rig.camera.listen(QHostAddress(QStringLiteral("127.0.0.1")), port));
    rig.camera.clearReceived();
    rig.camera.nextError = 0x41;
    // The system reports the refusal to the next use of the socket: a read, or else the next send, which
    // it then swallows. The second command goes through in either case, and its answer is read.
    rig.client->send(ViscaPTZ::home());
    rig.timers->advance(Ms(40));
    rig.client->send(ViscaPTZ::home());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.client->lastError().has_value(); }, 5000));
    EXPECT_EQ(rig.client->lastError(), QStringLiteral("Not executable now (camera in standby?)"));
    EXPECT_EQ(rig.client->status(), LineStatus::connected());
}

TEST(ViscaCameraClient, ASecondConnectIsNotFailedByTheFirstsCheck) {
    ViscaRig rig(ViscaCamera::Brand::sony);
    rig.camera.silent = true;
    FakeViscaCamera second;
    ASSERT_TRUE(second.listen(QHostAddress(QStringLiteral("127.0.0.2")), rig.camera.port()) ||
                second.listen(QHostAddress(QStringLiteral("127.0.0.2"))));
    second.silent = true;
    rig.client->connect(QStringLiteral("127.0.0.1"));
    rig.timers->advance(Ms(1500));
    rig.client->connect(QStringLiteral("127.0.0.2"));
    rig.timers->advance(Ms(1000));  // past the first connection's check
    EXPECT_EQ(rig.client->status(), LineStatus::connecting());
    rig.timers->advance(Ms(1000));
    ASSERT_EQ(rig.client->status().kind, Kind::failed);
    EXPECT_NE(rig.client->status().message.find("127.0.0.2"), std::string::npos);
}

TEST(ViscaCameraClient, SonyPollsRefreshTheTallyAndBirdDogsNever) {
    for (const auto brand : {ViscaCamera::Brand::sony, ViscaCamera::Brand::birddog}) {
        ViscaRig rig(brand);
        rig.client->connect(QStringLiteral("127.0.0.1"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.client->status() == LineStatus::connected(); }, 5000));
        rig.client->setTally(true);
        rig.timers->advance(Ms(7000));  // the first poll
        for (int i = 0; i < 4; ++i) rig.timers->advance(Ms(120));
        const int expected = brand == ViscaCamera::Brand::sony ? 6 : 4;  // reset, power(, version), power, focus(, tally)
        ASSERT_TRUE(rig.waitForDatagrams(expected));
        const auto wire = rig.camera.received();
        EXPECT_EQ(wire.size(), expected);
        const bool sentTally = wire.last().message == viscaBytes(ViscaPTZ::tally(true));
        EXPECT_EQ(sentTally, brand == ViscaCamera::Brand::sony);
    }
}

TEST(ViscaCameraClient, NamesABirdDogFromItsPageAndDropsALateAnswer) {
    struct PageCase {
        QByteArray body;
        QString name;
    };
    for (const PageCase& c : {PageCase{R"({"HostName":"CAM-1"})", QStringLiteral("CAM-1")},
                              PageCase{R"({"hostname":"cam1"})", QStringLiteral("cam1")},
                              PageCase{R"({"model":"P200"})", QString()},
                              PageCase{R"(["CAM-1"])", QString()}}) {
        ViscaRig rig(ViscaCamera::Brand::birddog, 9, c.body);
        rig.client->connect(QStringLiteral("127.0.0.1"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.camera.webServer()->requests().isEmpty(); }, 5000));
        EXPECT_EQ(rig.camera.webServer()->requests().at(0).path, "/about");
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.client->name() == c.name; }, 5000)) << c.body.constData();
    }

    // The answer to the first connection's request arrives after a second connect: it names nothing.
    ViscaCameraClient* client = nullptr;
    TestHttpServer page([&](const TestHttpServer::Request&) {
        client->connect(QStringLiteral("127.0.0.2"));
        return TestHttpServer::Response(200, R"({"HostName":"CAM-A"})");
    });
    ViscaRig rig(ViscaCamera::Brand::birddog, page.port());
    client = rig.client.get();
    rig.client->connect(QStringLiteral("127.0.0.1"));
    QSignalSpy closed(&page, &TestHttpServer::closed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.size() >= 1; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.client->host(), QStringLiteral("127.0.0.2"));
    EXPECT_EQ(rig.client->name(), QString());
}

}  // namespace
