// The DMX player on loopback: Art-Net from 127.0.0.1 goes to 127.0.0.1, where the fake capture listens.
// Rounds are driven with tick() and a clock the test moves, except where the sending thread is the point.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "DMX/ArtNet.h"
#include "DMX/DMXPlayer.h"
#include "DMX/DMXTestSupport.h"
#include "Platform/Defaults.h"

namespace {

using namespace DMXTest;
using Output = DMXScene::Output;

class DMXPlayerLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        Defaults::setFolder(m_defaults.path());
        DMXPlayer::forgetCIDForTesting();
        ASSERT_EQ(m_artNet.error(), "");
    }

    DMXPlayer::Environment environment(bool thread = false) {
        DMXPlayer::Environment env;
        env.artNetPort = m_artNet.port();
        env.sacnPort = freePort();
        env.sendingThread = thread;
        if (!thread) env.now = m_clock.function();
        return env;
    }

    // The Art-Net frames captured so far, parsed.
    std::vector<DMXFrame> frames() const {
        std::vector<DMXFrame> out;
        for (const auto& packet : m_artNet.packets())
            if (auto frame = ArtNet::parse(packet.bytes)) out.push_back(*frame);
        return out;
    }

    bool captured(size_t count) const {
        return m_artNet.waitFor([&](const auto& packets) { return packets.size() >= count; });
    }

    QTemporaryDir m_defaults;
    TestClock m_clock;
    DMXFake::Capture m_artNet{{"127.0.0.1", 0, {}, "0.0.0.0"}};
};

TEST_F(DMXPlayerLoopback, ArtNetOutputConvertsAndDropsNumbers) {
    DMXPlayer player(environment());
    const DMXScene playing = scene(Output::artNet, {universe("sACN", 1, {10, 20}), universe("sACN", 0),
                                                    universe("sACN", 40000), universe("Art-Net", 5, {50}),
                                                    universe("sACN", 32769), universe("Art-Net", 32767, {77})});
    ASSERT_EQ(player.start(playing, "127.0.0.1", QStringLiteral("255.0.0.0")), std::nullopt);
    EXPECT_TRUE(player.playing());
    player.tick(m_clock.now());
    ASSERT_TRUE(captured(3));

    const auto packets = m_artNet.packets();
    ASSERT_EQ(packets.size(), 3u);
    for (const auto& packet : packets) {
        EXPECT_EQ(packet.to, "127.0.0.1");  // a 127.x interface broadcasts to itself, whatever the mask
        EXPECT_EQ(packet.bytes.size(), 530u);
    }
    const auto got = frames();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].universe, 0);  // sACN universe 1
    EXPECT_EQ(got[1].universe, 5);
    EXPECT_EQ(got[2].universe, 32767);
    EXPECT_EQ(got[0].sequence, 1);
    EXPECT_EQ(Bytes(got[0].slotValues.begin(), got[0].slotValues.begin() + 3), (Bytes{10, 20, 0}));
    EXPECT_EQ(got[1].slotValues[0], 50);
    player.stop();
    EXPECT_FALSE(player.playing());
}

TEST_F(DMXPlayerLoopback, TicksKeepThePaceAndSequencesWrap) {
    DMXPlayer player(environment());
    ASSERT_EQ(player.start(scene(Output::asCaptured, {universe("Art-Net", 9)}), "127.0.0.1", std::nullopt), std::nullopt);
    const auto t0 = m_clock.now();
    EXPECT_EQ(player.tick(t0), t0 + 50ms);          // the first round goes out at once
    EXPECT_EQ(player.tick(t0 + 10ms), t0 + 50ms);   // early: nothing
    EXPECT_EQ(player.tick(t0 + 50ms), t0 + 100ms);
    EXPECT_EQ(player.tick(t0 + 1010ms), t0 + 1050ms);  // a stall skips the missed rounds, one round now
    ASSERT_TRUE(captured(3));
    EXPECT_EQ(m_artNet.count(), 3u);

    auto at = t0 + 1050ms;
    for (int i = 0; i < 254; ++i, at += 50ms) player.tick(at);
    ASSERT_TRUE(captured(257));
    std::vector<int> sequences;
    for (const auto& frame : frames()) sequences.push_back(frame.sequence);
    ASSERT_EQ(sequences.size(), 257u);
    for (size_t i = 0; i < sequences.size(); ++i) EXPECT_EQ(sequences[i], static_cast<int>((i + 1) % 256)) << i;
}

TEST_F(DMXPlayerLoopback, UpdateCarriesTheSequenceOfUniversesItKeeps) {
    DMXPlayer player(environment());
    ASSERT_EQ(player.start(scene(Output::artNet, {universe("Art-Net", 1), universe("Art-Net", 2)}), "127.0.0.1",
                           std::nullopt),
              std::nullopt);
    auto at = m_clock.now();
    for (int i = 0; i < 3; ++i, at += 50ms) player.tick(at);
    ASSERT_TRUE(captured(6));
    m_artNet.clear();

    // Universe 2 stays (as sACN 3, it is the same Art-Net address); universe 7 is new; universe 1 goes.
    player.update(scene(Output::artNet, {universe("sACN", 3, {99}), universe("Art-Net", 7)}));
    player.tick(at);
    ASSERT_TRUE(captured(2));
    const auto got = frames();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].universe, 2);
    EXPECT_EQ(got[0].sequence, 4);
    EXPECT_EQ(got[0].slotValues[0], 99);
    EXPECT_EQ(got[1].universe, 7);
    EXPECT_EQ(got[1].sequence, 1);
}

TEST_F(DMXPlayerLoopback, TheSendingThreadSendsUntilStopped) {
    DMXPlayer player(environment(true));
    ASSERT_EQ(player.start(scene(Output::artNet, {universe("Art-Net", 3)}), "127.0.0.1", std::nullopt), std::nullopt);
    ASSERT_TRUE(captured(3));
    player.stop();
    EXPECT_FALSE(player.playing());
    const auto got = frames();
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].sequence, static_cast<int>(i + 1));
    // Stopped: ticks send nothing, and stopping again changes nothing.
    const size_t sent = m_artNet.count();
    player.tick(Clock::now() + 1h);
    player.stop();
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(m_artNet.count(), sent);
}

size_t openDescriptors() { return static_cast<size_t>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size()); }

TEST_F(DMXPlayerLoopback, AnAddressThisComputerLacksBindsNothing) {
    DMXPlayer player(environment());
    const size_t before = openDescriptors();
    const auto error = player.start(scene(Output::sACN, {universe("sACN", 1)}), "192.0.2.55", QStringLiteral("24"));
    EXPECT_EQ(error, QStringLiteral("Couldn't send from 192.0.2.55 — is that interface still up?"));
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(openDescriptors(), before);
}

TEST(DMXPlayer, BroadcastAddresses) {
    const struct {
        const char* interface;
        std::optional<QString> mask;
        const char* broadcast;
    } cases[] = {
        {"127.0.0.1", QStringLiteral("255.0.0.0"), "127.0.0.1"},
        {"127.5.6.7", std::nullopt, "127.5.6.7"},
        {"10.0.5.7", QStringLiteral("255.255.0.0"), "10.0.255.255"},
        {"192.168.1.20", QStringLiteral("255.255.255.0"), "192.168.1.255"},
        {"192.168.1.20", QStringLiteral("24"), "192.168.1.255"},
        {"192.168.1.20", QStringLiteral("/24"), "192.168.1.255"},
        {"192.168.1.20", QStringLiteral("255.0.255.0"), "192.255.1.255"},  // read as given when not contiguous
        {"10.0.5.7", std::nullopt, "255.255.255.255"},
        {"10.0.5.7", QStringLiteral("mask"), "255.255.255.255"},
        {"en0", QStringLiteral("24"), "255.255.255.255"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DMXPlayer::broadcastAddress(QString::fromLatin1(c.interface), c.mask), QString::fromLatin1(c.broadcast))
            << c.interface;
}

TEST(DMXPlayer, SourceNames) {
    EXPECT_EQ(DMXPlayer::sourceName(QStringLiteral("Booth-Mini")), QStringLiteral("Vantrel (Booth-Mini)"));
    EXPECT_EQ(DMXPlayer::sourceName(QString()), QStringLiteral("Vantrel (Mac)"));
    EXPECT_TRUE(DMXPlayer::sourceName().startsWith(QStringLiteral("Vantrel (")));
}

TEST(DMXPlayer, TheCIDLastsAcrossRuns) {
    QTemporaryDir defaults;
    Defaults::setFolder(defaults.path());
    const QString key = QStringLiteral("dmx.cid");
    const auto asText = [](const std::array<std::uint8_t, 16>& bytes) {
        Uuid uuid;
        uuid.bytes = bytes;
        return QString::fromStdString(uuid.string());
    };

    DMXPlayer::forgetCIDForTesting();  // a new run
    const auto first = DMXPlayer::cid();
    ASSERT_TRUE(Defaults::stringValue(key));
    EXPECT_EQ(*Defaults::stringValue(key), asText(first));
    EXPECT_EQ(*Defaults::stringValue(key), Defaults::stringValue(key)->toUpper());
    EXPECT_EQ(DMXPlayer::cid(), first);

    DMXPlayer::forgetCIDForTesting();
    EXPECT_EQ(DMXPlayer::cid(), first);  // the next run reads it back

    Defaults::set(key, Defaults::stringValue(key)->toLower());
    DMXPlayer::forgetCIDForTesting();
    EXPECT_EQ(DMXPlayer::cid(), first);  // either case reads

    for (const QVariant& replaced : {QVariant(), QVariant(QStringLiteral("not a UUID")), QVariant(42)}) {
        if (replaced.isValid())
            Defaults::set(key, replaced);
        else
            Defaults::remove(key);
        DMXPlayer::forgetCIDForTesting();
        const auto made = DMXPlayer::cid();
        EXPECT_NE(made, first);
        EXPECT_EQ(Defaults::stringValue(key), asText(made));
    }
    DMXPlayer::forgetCIDForTesting();
}

}  // namespace
