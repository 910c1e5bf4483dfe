// The receiver client against a fake receiver, with the reconnect wait, the meter start and the delayed
// close on a clock the test moves.
#include <gtest/gtest.h>

#include <QTcpServer>

#include "Audio/ShureReceiverClient.h"
#include "Audio/ShureTestSupport.h"

namespace ShureReceiverClientTests {

using namespace std::chrono_literals;
using Status = ShureReceiverClient::Status;

namespace {

class ShureReceiverClientTest : public ::testing::Test {
protected:
    std::unique_ptr<ShureReceiverClient> client(const FakeShureReceiver& fake) { return client(fake.host(), fake.port()); }
    std::unique_ptr<ShureReceiverClient> client(const QString& host, quint16 port) {
        ShureReceiverClient::Options options;
        options.port = port;
        options.clock = clock;
        return std::make_unique<ShureReceiverClient>(host, options);
    }
    // Connected, with the receiver's model, channels and (where it has them) interfaces known.
    bool connectedAndKnown(ShureReceiverClient& c, int channels) {
        return QTest::qWaitFor([&] {
            return c.status() == Status::connected() && c.receiver().channelCount() == channels &&
                   int(c.receiver().channels.size()) == channels;
        });
    }

    std::shared_ptr<ManualShureClock> clock = std::make_shared<ManualShureClock>();
};

const QStringList fastRates = {"< SET 1 METER_RATE 00200 >", "< SET 2 METER_RATE 00200 >", "< SET 3 METER_RATE 00200 >",
                               "< SET 4 METER_RATE 00200 >"};

}  // namespace

TEST_F(ShureReceiverClientTest, ConnectsOnceAsksEverythingAndLearnsTheReceiver) {
    auto fake = startFake("ULXD4Q");
    auto c = client(*fake);
    EXPECT_EQ(c->status(), Status::connecting());
    EXPECT_FALSE(c->hasConnection());
    EXPECT_EQ(fake->accepted(), 0);

    c->start();
    c->start();
    ASSERT_TRUE(connectedAndKnown(*c, 4));
    // After the state query, each interface's settings as soon as the model is known.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->receiver().network.size() == 3; }));
    EXPECT_EQ(fake->commands(), (QStringList{"< GET 0 ALL >", "< GET NET_SETTINGS SC >", "< GET NET_SETTINGS D1 >",
                                             "< GET NET_SETTINGS D2 >"}));
    EXPECT_EQ(fake->accepted(), 1);
    const auto& r = c->receiver();
    EXPECT_EQ(r.model, "ULXD4Q");
    EXPECT_EQ(r.family, ShureWireless::Family::ulxd);
    EXPECT_EQ(r.channels.at(2).name, "Vocal 2");
    EXPECT_EQ(r.channels.at(1).gainDB, 12);
    EXPECT_EQ(r.channels.at(1).frequencyMHz(), "518.125");
    EXPECT_EQ(r.channels.at(1).groupChannel, "1,5");
    EXPECT_EQ(r.network.at(ShureWireless::NetSettings::Interface::control).ip, "192.168.1.50");
    EXPECT_EQ(c->originalRates(), (std::map<int, std::int64_t>{{1, 0}, {2, 0}, {3, 0}, {4, 0}}));

    // Commands go out as built; the fake's report changes the model.
    c->send(ShureWireless::setGain(2, 6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->receiver().channels.at(2).gainDB == 6; }));
    EXPECT_EQ(fake->commands().last(), "< SET 2 AUDIO_GAIN 024 >");
}

TEST_F(ShureReceiverClientTest, FamiliesWithoutNetworkSettingsAreNotAsked) {
    for (const char* model : {"QLXD4", "SLXD4D", "ULXD4"}) {
        SCOPED_TRACE(model);
        auto fake = startFake(model);
        auto c = client(*fake);
        c->start();
        ASSERT_TRUE(connectedAndKnown(*c, ShureWireless::familyOf(model) == ShureWireless::Family::slxd ? 2 : 1));
        if (std::string(model) == "ULXD4") {
            ASSERT_TRUE(waitForCommands(*fake, "< GET NET_SETTINGS"));
            EXPECT_EQ(commandsStartingWith(*fake, "< GET NET_SETTINGS"), QStringList{"< GET NET_SETTINGS SC >"});
        } else {
            EXPECT_EQ(fake->commands(), QStringList{"< GET 0 ALL >"});
        }
    }
}

TEST_F(ShureReceiverClientTest, MetersFastWhileWantedAndGivesTheRatesBack) {
    auto fake = startFake("ULXD4Q");
    fake->channels()[1].meterRate = 50;
    auto c = client(*fake);
    c->setMetering(true);
    c->start();
    ASSERT_TRUE(connectedAndKnown(*c, 4));
    EXPECT_TRUE(commandsStartingWith(*fake, "< SET").isEmpty());
    // A later report of another rate does not replace the first one recorded.
    fake->sendToAll("< REP 1 METER_RATE 00100 >");
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->receiver().channels.at(1).meterRateMS == 100; }));

    clock->advance(999ms);
    EXPECT_TRUE(commandsStartingWith(*fake, "< SET").isEmpty());
    clock->advance(1ms);
    ASSERT_TRUE(waitForCommands(*fake, "< SET", 4));
    EXPECT_EQ(commandsStartingWith(*fake, "< SET"), fastRates);
    EXPECT_TRUE(c->weChangedRate());
    // The echoes of the fast rate are applied but not recorded; samples arrive at that rate.
    fake->channels()[4].rf = 100;
    fake->channels()[4].audio = 20;
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->receiver().channels.at(4).rfDBm == 100 - 128; }));
    EXPECT_EQ(c->receiver().channels.at(4).meterRateMS, 200);
    EXPECT_EQ(c->receiver().channels.at(4).audioDBFS, 20 - 50);
    EXPECT_EQ(c->originalRates(), (std::map<int, std::int64_t>{{1, 50}, {2, 0}, {3, 0}, {4, 0}}));

    fake->clearCommands();
    c->setMetering(false);
    ASSERT_TRUE(waitForCommands(*fake, "< SET", 4));
    EXPECT_EQ(commandsStartingWith(*fake, "< SET"),
              (QStringList{"< SET 1 METER_RATE 00050 >", "< SET 2 METER_RATE 00000 >", "< SET 3 METER_RATE 00000 >",
                           "< SET 4 METER_RATE 00000 >"}));
    EXPECT_FALSE(c->weChangedRate());
}

TEST_F(ShureReceiverClientTest, AReceiverThatReportsNoRateGetsZeroBack) {
    auto fake = startFake("AD4D");
    for (auto& channel : fake->channels()) channel.meterRate.reset();
    auto c = client(*fake);
    c->start();
    ASSERT_TRUE(connectedAndKnown(*c, 2));
    c->setMetering(true);
    ASSERT_TRUE(waitForCommands(*fake, "< SET", 2));
    EXPECT_TRUE(c->originalRates().empty());
    c->setMetering(false);
    ASSERT_TRUE(waitForCommands(*fake, "< SET", 4));
    EXPECT_EQ(commandsStartingWith(*fake, "< SET"),
              (QStringList{"< SET 1 METER_RATE 00200 >", "< SET 2 METER_RATE 00200 >", "< SET 1 METER_RATE 00000 >",
                           "< SET 2 METER_RATE 00000 >"}));
}

TEST_F(ShureReceiverClientTest, AnUnknownReceiverGetsNoRateUntilItSaysWhatItIs) {
    auto fake = startFake("ULXD4D");
    fake->knobs().silent = true;
    auto c = client(*fake);
    c->setMetering(true);
    c->start();
    ASSERT_TRUE(waitForCommands(*fake, "< GET 0 ALL >"));
    clock->advance(1s);
    c->setMetering(true);
    // Nothing has come back; a round trip shows that nothing else went out.
    c->send("< GET MODEL >");
    ASSERT_TRUE(waitForCommands(*fake, "< GET MODEL >"));
    EXPECT_EQ(fake->commands(), (QStringList{"< GET 0 ALL >", "< GET MODEL >"}));
    EXPECT_FALSE(c->weChangedRate());

    c->handleBytes("< REP MODEL {ULXD4D} >");
    c->setMetering(true);
    ASSERT_TRUE(waitForCommands(*fake, "< SET", 2));
    EXPECT_EQ(commandsStartingWith(*fake, "< SET"), fastRates.mid(0, 2));
}

TEST_F(ShureReceiverClientTest, ReconnectsAfterADropAndMetersAgain) {
    auto fake = startFake("ULXD4Q");
    auto c = client(*fake);
    c->setMetering(true);
    c->start();
    ASSERT_TRUE(connectedAndKnown(*c, 4));
    clock->advance(1s);
    ASSERT_TRUE(waitForCommands(*fake, "< SET", 4));
    ASSERT_TRUE(waitForCommands(*fake, "< GET NET_SETTINGS D2 >"));

    fake->closeConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->status() == Status::failed("Connection closed"); }));
    EXPECT_FALSE(c->hasConnection());
    fake->clearCommands();
    clock->advance(3999ms);
    EXPECT_EQ(fake->accepted(), 1);
    clock->advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->status() == Status::connected(); }));
    EXPECT_EQ(fake->accepted(), 2);
    // The model reply asks the interfaces again; the fast rate goes out again one second after ready.
    ASSERT_TRUE(waitForCommands(*fake, "< GET NET_SETTINGS D2 >"));
    clock->advance(1s);
    ASSERT_TRUE(waitForCommands(*fake, "< SET", 4));
    // The receiver now reports the fast rate; none of that is recorded as its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->receiver().channels.at(3).meterRateMS == 200; }));
    EXPECT_EQ(c->originalRates(), (std::map<int, std::int64_t>{{1, 0}, {2, 0}, {3, 0}, {4, 0}}));
}

TEST_F(ShureReceiverClientTest, StopGivesTheRatesBackAndClosesLater) {
    auto fake = startFake("ULXD4D");
    fake->channels()[2].meterRate = 1000;
    auto c = client(*fake);
    c->setMetering(true);
    c->start();
    ASSERT_TRUE(connectedAndKnown(*c, 2));
    clock->advance(1s);
    ASSERT_TRUE(waitForCommands(*fake, "< SET", 2));
    fake->clearCommands();

    c->stop();
    EXPECT_EQ(c->status(), Status::connected());
    EXPECT_FALSE(c->hasConnection());
    ASSERT_TRUE(waitForCommands(*fake, "< SET", 2));
    EXPECT_EQ(fake->commands(), (QStringList{"< SET 1 METER_RATE 00000 >", "< SET 2 METER_RATE 01000 >"}));
    EXPECT_EQ(fake->openConnections(), 1);
    clock->advance(299ms);
    EXPECT_EQ(fake->openConnections(), 1);
    clock->advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake->openConnections() == 0; }));
    // No reconnect follows.
    clock->advance(10s);
    EXPECT_EQ(fake->accepted(), 1);

    // A new start connects again.
    c->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake->accepted() == 2 && c->status() == Status::connected(); }));
}

TEST_F(ShureReceiverClientTest, StopDuringTheWaitCancelsTheReconnect) {
    auto fake = startFake("ULXD4");
    auto c = client(*fake);
    c->start();
    ASSERT_TRUE(connectedAndKnown(*c, 1));
    clock->advance(1s);  // the meter start, with metering off
    fake->closeConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->status().kind == Status::Kind::failed; }));
    EXPECT_EQ(clock->pending(), 1);
    c->stop();
    EXPECT_EQ(clock->pending(), 0);
    clock->advance(10s);
    EXPECT_EQ(fake->accepted(), 1);
    EXPECT_EQ(c->status(), Status::failed("Connection closed"));
}

TEST_F(ShureReceiverClientTest, ARefusedConnectionFailsAndIsTriedAgain) {
    auto c = client("127.0.0.1", closedPort());
    c->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->status().kind == Status::Kind::failed; }));
    EXPECT_FALSE(c->status().message.isEmpty());
    EXPECT_NE(c->status().message, "Connection closed");
    // Commands without a connection go nowhere, quietly.
    c->send("< GET MODEL >");
    QSignalSpy changes(c.get(), &ShureReceiverClient::statusChanged);
    clock->advance(4s);
    EXPECT_EQ(changes.count(), 1);  // connecting again
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->status().kind == Status::Kind::failed; }));
    c->stop();
}

TEST_F(ShureReceiverClientTest, SurvivesSplitWritesStrayTextAndAnUnclosedMessage) {
    auto fake = startFake("AD4Q");
    fake->knobs().splitAt = 7;
    fake->knobs().stray = "noise\r\n";
    fake->knobs().unclosedBytes = 9000;
    auto c = client(*fake);
    c->start();
    ASSERT_TRUE(connectedAndKnown(*c, 4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->receiver().network.size() == 3; }));
    EXPECT_EQ(c->receiver().channels.at(3).antennas, "AX");
    EXPECT_EQ(c->receiver().channels.at(3).rfDBm, 90 - 120);
    EXPECT_EQ(c->receiver().channels.at(3).batteryPercent, 80);
}

TEST_F(ShureReceiverClientTest, RepairsBytesThatAreNotUTF8) {
    auto c = client("127.0.0.1", closedPort());
    QSignalSpy changes(c.get(), &ShureReceiverClient::receiverChanged);
    c->handleBytes("< REP 1 CHAN_NAME {A\xFF" "B} >< REP 2 CHAN_NAME {\xC3");
    c->handleBytes("\xA9} >");
    EXPECT_EQ(c->receiver().channels.at(1).name, "A\xEF\xBF\xBD" "B");
    // A character cut between two reads is read whole.
    EXPECT_EQ(c->receiver().channels.at(2).name, "\xC3\xA9");
    EXPECT_EQ(changes.count(), 2);
    c->handleBytes("< GET 1 X >< >");
    EXPECT_EQ(changes.count(), 2);
}

}  // namespace ShureReceiverClientTests
