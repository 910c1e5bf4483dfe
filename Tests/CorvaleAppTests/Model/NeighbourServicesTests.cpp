#include <gtest/gtest.h>

#include <QAbstractSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "Console/ConsoleManager.h"
#include "Platform/Defaults.h"
#include "Support/FakeConsoleConnection.h"
#include "Audio/QSYSClient.h"
#include "Audio/ShureAudioManager.h"
#include "Audio/ShureWirelessManager.h"
#include "Audio/TesiraClient.h"
#include "Cameras/PanasonicPTZClient.h"
#include "Cameras/ViscaCameraClient.h"
#include "DMX/DMXSceneStore.h"
#include "Displays/DisplaysManager.h"
#include "Displays/ProjectorsManager.h"
#include "LEDWalls/LEDWallManager.h"
#include "Matrix/KumoClient.h"
#include "Matrix/MatrixClient.h"
#include "Power/PowerManager.h"
#include "Switches/LuminexService.h"
#include "Switches/NetgearService.h"
#include "Switches/UniFiService.h"
#include "Video/ATEMClient.h"
#include "Video/HyperDeckClient.h"
#include "Video/VideohubClient.h"
#include "Ping/SpeedTestRunner.h"

namespace {

class NeighbourServicesTest : public ::testing::Test {
protected:
    void SetUp() override { Defaults::setFolder(dir.path()); }
    QTemporaryDir dir;
};

TEST_F(NeighbourServicesTest, ConstructionOpensNoSockets) {
    QObject owner;
    new UniFiService(&owner);
    new NetgearService(&owner);
    new LuminexService(&owner);
    new DMXSceneStore(&owner);
    new ATEMClient(&owner);
    new VideohubClient(&owner);
    new HyperDeckClient(&owner);
    new KumoClient(&owner);
    new PanasonicPTZClient(&owner);
    const auto* birddog = new ViscaCameraClient(ViscaCameraClient::Brand::birddog, &owner);
    const auto* sony = new ViscaCameraClient(ViscaCameraClient::Brand::sony, &owner);
    new ShureWirelessManager(&owner);
    new ProjectorsManager(&owner);
    new QSYSClient(&owner);
    new TesiraClient(&owner);
    new DisplaysManager(&owner);
    new ShureAudioManager(&owner);
    new PowerManager(&owner);
    new MatrixClient(&owner);
    new LEDWallManager(&owner);
    EXPECT_EQ(birddog->brand(), ViscaCameraClient::Brand::birddog);
    EXPECT_EQ(sony->brand(), ViscaCameraClient::Brand::sony);
    EXPECT_TRUE(owner.findChildren<QAbstractSocket*>().isEmpty());
}

TEST_F(NeighbourServicesTest, ConsoleManagerKeepsOneSessionPerDevice) {
    ConsoleManager manager;
    const Uuid a = Uuid::random();
    const Uuid b = Uuid::random();
    ConsoleSession* first = manager.session(a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->state().kind, ConsoleSession::State::Kind::disconnected);
    EXPECT_TRUE(first->log().empty());
    EXPECT_EQ(manager.session(a), first);
    EXPECT_NE(manager.session(b), first);
    EXPECT_EQ(manager.session(*Uuid::parse(a.string())), first);
    EXPECT_EQ(manager.sessionCount(), 2u);
}

TEST_F(NeighbourServicesTest, DisconnectEndsAConnectionAndOnlyThen) {
    ConsoleSession session;
    QSignalSpy stateSpy(&session, &ConsoleSession::stateChanged);

    // Without a connection nothing happens, whatever the state.
    session.disconnect(false);
    EXPECT_TRUE(session.log().empty());
    EXPECT_EQ(stateSpy.count(), 0);

    int cancels = 0;
    std::vector<QPointer<FakeConsoleConnection>> links;
    session.setConnectionFactory(FakeConsoleConnection::factory(&cancels, &links));
    ConsoleDevice device;
    device.host = "10.0.0.9";
    device.port = 4352;
    device.keepalive = ConsoleCommand{};
    device.keepalive->payload = "%1POWR ?";
    device.keepaliveSeconds = 30;
    for (const bool silent : {false, true}) {
        session.connect(device);
        ASSERT_TRUE(links.back());
        emit links.back()->ready();
        EXPECT_EQ(session.state().kind, ConsoleSession::State::Kind::connected);
        EXPECT_TRUE(session.keepaliveRunning());
        const auto logged = session.log().size();
        session.disconnect(silent);
        EXPECT_EQ(session.state().kind, ConsoleSession::State::Kind::disconnected);
        EXPECT_FALSE(session.hasConnection());
        EXPECT_FALSE(session.keepaliveRunning());
        if (silent) {
            EXPECT_EQ(session.log().size(), logged);
        } else {
            ASSERT_EQ(session.log().size(), logged + 1);
            EXPECT_EQ(session.log().back().kind, ConsoleSession::LogEntry::Kind::info);
            EXPECT_EQ(session.log().back().note, QStringLiteral("Disconnected."));
            EXPECT_TRUE(session.log().back().bytes.empty());
        }
    }
    EXPECT_EQ(cancels, 2);
    const auto logged = session.log().size();
    session.disconnect(false);  // the connection is gone: nothing more
    EXPECT_EQ(cancels, 2);
    EXPECT_EQ(session.log().size(), logged);
}

TEST_F(NeighbourServicesTest, ConsoleLogKeepsTheNewestEntries) {
    ConsoleSession session;
    for (int i = 0; i < 2005; ++i)
        session.append(ConsoleSession::LogEntry::Kind::sent, {static_cast<std::uint8_t>(i & 0xFF)}, QString::number(i));
    ASSERT_EQ(session.log().size(), ConsoleSession::logLimit);
    EXPECT_EQ(session.log().front().note, QStringLiteral("5"));
    EXPECT_EQ(session.log().back().note, QStringLiteral("2004"));
    EXPECT_NE(session.log().front().id, session.log().back().id);
}

}  // namespace
