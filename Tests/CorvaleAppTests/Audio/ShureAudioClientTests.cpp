// The microphone and DSP client against a fake device, with the individual queries, the error clear,
// the reconnect wait and the coalescing windows on a clock the test moves.
#include <gtest/gtest.h>

#include "Audio/ShureAudioClient.h"
#include "Audio/ShureTestSupport.h"

namespace ShureAudioClientTests {

using namespace std::chrono_literals;
using AudioStatus = ShureAudioClient::Status;

namespace {

class ShureAudioClientTest : public ::testing::Test {
protected:
    std::unique_ptr<ShureAudioClient> client(const FakeShureServer& fake) { return client(fake.host(), fake.port()); }
    std::unique_ptr<ShureAudioClient> client(const QString& host, quint16 port) {
        ShureAudioClient::Options options;
        options.port = port;
        options.clock = clock;
        return std::make_unique<ShureAudioClient>(host, options);
    }
    bool connectedWithRows(ShureAudioClient& c, std::size_t rows) {
        return QTest::qWaitFor(
            [&] { return c.status() == AudioStatus::connected() && c.device().controlChannels().size() == rows; });
    }
    // A query the fake answers, sent and waited for, so that everything sent before it has arrived.
    static bool roundTrip(ShureAudioClient& c, const FakeShureServer& fake) {
        const int before = int(commandsStartingWith(fake, "< GET FW_VER >").size());
        c.send("< GET FW_VER >");
        return waitForCommands(fake, "< GET FW_VER >", before + 1);
    }

    std::shared_ptr<ManualShureClock> clock = std::make_shared<ManualShureClock>();
};

const QStringList openingQueries = {
    "< GET ALL >",           "< GET 0 ALL >",           "< GET PRESET_NAME 01 >", "< GET PRESET_NAME 02 >",
    "< GET PRESET_NAME 03 >", "< GET PRESET_NAME 04 >", "< GET PRESET_NAME 05 >", "< GET PRESET_NAME 06 >",
    "< GET PRESET_NAME 07 >", "< GET PRESET_NAME 08 >", "< GET PRESET_NAME 09 >", "< GET PRESET_NAME 10 >",
    "< GET PRESET >",        "< GET LED_BRIGHTNESS >"};

const QStringList individualQueries = {
    "< GET MODEL >",          "< GET DEVICE_ID >",       "< GET FW_VER >",         "< GET DEVICE_AUDIO_MUTE >",
    "< GET PRESET >",         "< GET 0 CHAN_NAME >",     "< GET 0 AUDIO_GAIN_HI_RES >", "< GET 0 AUDIO_MUTE >",
    "< GET LED_BRIGHTNESS >", "< GET LED_COLOR_MUTED >", "< GET LED_COLOR_UNMUTED >"};

const QStringList dcaQueries = {"< GET 0 PFL >",       "< GET 0 MONO_AM >",           "< GET 0 STEREO_AM >",
                                "< GET 0 STEREO_AM_PAN >", "< GET 0 NOISE_RED >",     "< GET 0 NOISE_RED_STRENGTH >",
                                "< GET LED_STATE_MUTED >", "< GET LED_STATE_UNMUTED >"};

}  // namespace

TEST_F(ShureAudioClientTest, OpensWithItsQueriesAndLearnsTheDevice) {
    // Plain, and with replies cut in two and stray text between them.
    for (const bool rough : {false, true}) {
        SCOPED_TRACE(rough ? "rough" : "plain");
        auto fake = startAudioFake("P300");
        if (rough) {
            fake->knobs().splitAt = 9;
            fake->knobs().stray = "\r\nnoise ";
        }
        auto c = client(*fake);
        EXPECT_EQ(c->status(), AudioStatus::connecting());
        EXPECT_FALSE(c->wanted());
        EXPECT_EQ(fake->accepted(), 0);

        QSignalSpy statuses(c.get(), &ShureAudioClient::statusChanged);
        c->start();
        c->start();
        EXPECT_TRUE(c->wanted());
        ASSERT_TRUE(connectedWithRows(*c, 28));
        EXPECT_EQ(statuses.count(), 1);  // connecting was the state already
        ASSERT_TRUE(QTest::qWaitFor([&] { return c->device().usedPresets().size() == 3; }));
        EXPECT_EQ(fake->commands(), openingQueries);
        EXPECT_EQ(fake->accepted(), 1);

        const ShureAudio::Device& d = c->device();
        EXPECT_EQ(d.model, "P300");
        EXPECT_EQ(d.deviceID, "FAKE-P300");
        EXPECT_EQ(d.firmware, "4.7.13");
        EXPECT_EQ(d.preset, 1);
        EXPECT_EQ(d.ledBrightness, 3);
        EXPECT_EQ(d.ledColorUnmuted, "GREEN");
        EXPECT_EQ(d.presetNames.at(3), "Panel Q&A");
        EXPECT_EQ(d.presetNames.at(4), "");
        EXPECT_EQ(d.channels.at(1).name, "Podium");
        EXPECT_EQ(d.channels.at(2).name, "");
        EXPECT_EQ(d.channels.at(2).gainDB, -4.0);
        EXPECT_FALSE(d.lastError);

        // Channels have reported: no individual queries at 1.5 s; the model is no DCA: no DCA queries.
        clock->advance(1500ms);
        ASSERT_TRUE(roundTrip(*c, *fake));
        EXPECT_EQ(fake->commands(), openingQueries + QStringList{"< GET FW_VER >"});

        // Commands go out as built; the device's report changes the model.
        EXPECT_TRUE(c->send(ShureAudio::mute(3, true, d.model)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return c->device().channels.at(3).muted == true; }));
        EXPECT_EQ(fake->commands().last(), "< SET 03 AUDIO_MUTE ON >");
        c->stop();
    }
}

TEST_F(ShureAudioClientTest, AsksOneSettingAtATimeAndClearsTheRefusalAtThreeSeconds) {
    auto fake = startAudioFake("MXA910");
    fake->knobs().individualOnly = true;
    auto c = client(*fake);
    c->start();
    // Both "ALL" queries are refused; the other opening queries are answered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->device().usedPresets().size() == 3 && c->device().ledBrightness; }));
    EXPECT_EQ(c->device().lastError, "The device refused a command (REP ERR).");
    EXPECT_TRUE(c->device().channels.empty());
    EXPECT_EQ(fake->commands(), openingQueries);

    clock->advance(1499ms);
    ASSERT_TRUE(roundTrip(*c, *fake));
    EXPECT_EQ(fake->commands().size(), openingQueries.size() + 1);
    clock->advance(1ms);
    ASSERT_TRUE(waitForCommands(*fake, "< GET LED_COLOR_UNMUTED >"));
    EXPECT_EQ(fake->commands().mid(openingQueries.size() + 1), individualQueries);
    ASSERT_TRUE(connectedWithRows(*c, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->device().ledColorUnmuted == "GREEN"; }));
    EXPECT_EQ(c->device().model, "MXA910");
    EXPECT_EQ(c->device().channels.at(1).name, "Table");

    QSignalSpy changes(c.get(), &ShureAudioClient::deviceChanged);
    clock->advance(1499ms);
    EXPECT_TRUE(c->device().lastError);
    clock->advance(1ms);
    EXPECT_FALSE(c->device().lastError);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(ShureAudioClientTest, AConnectionLostBeforeTheIndividualQueriesSendsNone) {
    auto fake = startAudioFake("MXA910");
    fake->knobs().individualOnly = true;
    auto c = client(*fake);
    c->start();
    ASSERT_TRUE(waitForCommands(*fake, "< GET LED_BRIGHTNESS >"));
    clock->advance(500ms);
    fake->closeConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->status() == AudioStatus::failed("Connection closed"); }));
    // The 1.5 s of the lost connection pass; the new connection (at 4.5 s) has its own.
    clock->advance(1000ms);
    EXPECT_TRUE(commandsStartingWith(*fake, "< GET MODEL >").isEmpty());
    clock->advance(3000ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake->accepted() == 2 && c->status() == AudioStatus::connected(); }));
    ASSERT_TRUE(waitForCommands(*fake, "< GET LED_BRIGHTNESS >", 2));
    clock->advance(1499ms);
    ASSERT_TRUE(roundTrip(*c, *fake));
    EXPECT_TRUE(commandsStartingWith(*fake, "< GET MODEL >").isEmpty());
    clock->advance(1ms);
    ASSERT_TRUE(waitForCommands(*fake, "< GET LED_COLOR_UNMUTED >"));
    EXPECT_EQ(commandsStartingWith(*fake, "< GET MODEL >").size(), 1);
}

TEST_F(ShureAudioClientTest, AsksTheDCAQueriesOncePerConnection) {
    auto fake = startAudioFake("dca901");
    auto c = client(*fake);
    c->start();
    ASSERT_TRUE(connectedWithRows(*c, 12));
    ASSERT_TRUE(waitForCommands(*fake, "< GET LED_STATE_UNMUTED >"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->device().ledStateUnmuted && c->device().channels.at(8).noiseStrength; }));
    ASSERT_TRUE(roundTrip(*c, *fake));
    EXPECT_EQ(fake->commands(), openingQueries + dcaQueries + QStringList{"< GET FW_VER >"});
    const ShureAudio::Channel& lobe = c->device().channels.at(1);
    EXPECT_EQ(lobe.pfl, true);
    EXPECT_EQ(lobe.pan, 40);
    EXPECT_EQ(lobe.stereoAM, true);
    EXPECT_EQ(lobe.noiseStrength, 50);
    EXPECT_FALSE(c->device().channels.at(9).pfl);

    // After a reconnection the model is known already: the queries follow the first read of the new one.
    fake->closeConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->status() == AudioStatus::failed("Connection closed"); }));
    fake->clearCommands();
    clock->advance(4s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->status() == AudioStatus::connected(); }));
    ASSERT_TRUE(waitForCommands(*fake, "< GET LED_STATE_UNMUTED >"));
    ASSERT_TRUE(roundTrip(*c, *fake));
    EXPECT_EQ(fake->commands(), openingQueries + dcaQueries + QStringList{"< GET FW_VER >"});
}

TEST_F(ShureAudioClientTest, ReconnectsFourSecondsAfterADropUnlessStopped) {
    auto fake = startAudioFake("SCM820");
    auto c = client(*fake);
    c->start();
    ASSERT_TRUE(connectedWithRows(*c, 19));

    fake->closeConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->status() == AudioStatus::failed("Connection closed"); }));
    EXPECT_FALSE(c->hasConnection());
    EXPECT_EQ(c->device().model, "SCM820");  // what the device said stays
    clock->advance(3999ms);
    EXPECT_FALSE(c->hasConnection());
    EXPECT_EQ(fake->accepted(), 1);
    clock->advance(1ms);
    EXPECT_TRUE(c->hasConnection());
    EXPECT_EQ(c->status(), AudioStatus::connecting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->status() == AudioStatus::connected(); }));
    EXPECT_EQ(fake->accepted(), 2);

    // A stop within the four seconds: no attempt, and the failure stays shown.
    fake->closeConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->status().kind == AudioStatus::Kind::failed; }));
    clock->advance(2s);
    c->stop();
    EXPECT_FALSE(c->wanted());
    clock->advance(10s);
    EXPECT_FALSE(c->hasConnection());
    EXPECT_EQ(fake->accepted(), 2);
    EXPECT_EQ(c->status(), AudioStatus::failed("Connection closed"));

    // Stopping a connected client closes it at once and keeps "connected" shown.
    c->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->status() == AudioStatus::connected(); }));
    c->stop();
    EXPECT_FALSE(c->hasConnection());
    EXPECT_EQ(c->status(), AudioStatus::connected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake->openConnections() == 0; }));
    // What arrives for a closed connection changes nothing.
    fake->sendToAll("< REP MODEL {Other} >");
    clock->advance(10s);
    EXPECT_EQ(fake->accepted(), 3);
    EXPECT_EQ(c->device().model, "SCM820");
}

TEST_F(ShureAudioClientTest, ARefusedConnectionShowsItsTextAndIsTriedAgain) {
    auto c = client("127.0.0.1", closedPort());
    c->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->status().kind == AudioStatus::Kind::failed; }));
    EXPECT_FALSE(c->status().message.isEmpty());
    EXPECT_NE(c->status().message, ShureAudioClient::closedText);
    EXPECT_FALSE(c->send("< GET MODEL >"));
    QSignalSpy statuses(c.get(), &ShureAudioClient::statusChanged);
    clock->advance(4s);
    EXPECT_EQ(statuses.count(), 1);  // connecting again
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->status().kind == AudioStatus::Kind::failed; }));
    c->stop();
}

TEST_F(ShureAudioClientTest, CoalescesSliderCommands) {
    auto fake = startAudioFake("P300");
    auto c = client(*fake);
    c->start();
    ASSERT_TRUE(connectedWithRows(*c, 28));
    fake->clearCommands();

    for (int i = 0; i < 10; ++i) c->setGain(3, -10.0 + 1.6 * i);  // the last is +4.4 dB
    c->setGain(4, -3.0);
    c->sendLatest("mute5", ShureAudio::mute(5, true, "P300"));
    c->sendLatest("mute5", ShureAudio::mute(5, false, "P300"));
    c->sendLatest("led", ShureAudio::ledBrightness(2));
    clock->advance(79ms);
    ASSERT_TRUE(roundTrip(*c, *fake));
    EXPECT_EQ(fake->commands(), QStringList{"< GET FW_VER >"});
    clock->advance(1ms);
    ASSERT_TRUE(waitForCommands(*fake, "< SET", 4));
    ASSERT_TRUE(roundTrip(*c, *fake));
    QStringList sets = commandsStartingWith(*fake, "< SET");
    sets.sort();
    EXPECT_EQ(sets, (QStringList{"< SET 03 AUDIO_GAIN_HI_RES 1144 >", "< SET 04 AUDIO_GAIN_HI_RES 1070 >",
                                 "< SET 05 AUDIO_MUTE OFF >", "< SET LED_BRIGHTNESS 2 >"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->device().channels.at(3).gainDB == 4.4; }));
    EXPECT_EQ(c->device().ledBrightness, 2);

    // The next change opens a new window.
    c->setGain(3, 6.0);
    clock->advance(80ms);
    ASSERT_TRUE(waitForCommands(*fake, "< SET 03 AUDIO_GAIN_HI_RES 1160 >"));

    // A flush without a connection sends nothing and forgets what was pending.
    c->stop();
    c->setGain(3, -20.0);
    c->sendLatest("led", ShureAudio::ledBrightness(5));
    clock->advance(80ms);
    fake->clearCommands();
    c->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->status() == AudioStatus::connected(); }));
    clock->advance(80ms);
    ASSERT_TRUE(roundTrip(*c, *fake));
    EXPECT_TRUE(commandsStartingWith(*fake, "< SET").isEmpty());
}

TEST_F(ShureAudioClientTest, AppliesAMessageSplitAcrossReadsOnce) {
    auto c = client("127.0.0.1", closedPort());
    QSignalSpy changes(c.get(), &ShureAudioClient::deviceChanged);
    c->handleBytes("noise< REP 01 AUDIO_MU");
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(c->device().channels.empty());
    c->handleBytes("TE ON >\r\n< REP 01 AUDIO_MUTE ON >< SAMPLE 1 X >");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(c->device().channels.at(1).muted, true);
    // Bytes that are not UTF-8 are read as replacement characters.
    c->handleBytes("< REP 01 CHAN_NAME {Vox\xFF} >");
    EXPECT_EQ(c->device().channels.at(1).name, "Vox\xEF\xBF\xBD");
    EXPECT_EQ(changes.count(), 2);
}

}  // namespace ShureAudioClientTests
