// The DMX player's sACN multicast and Art-Net broadcasts, inside a network namespace the test makes:
// the player and the fake captures all live there, on its loopback interface or on a veth pair.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "DMX/ArtNet.h"
#include "DMX/DMXPlayer.h"
#include "DMX/DMXTestSupport.h"
#include "DMX/SACN.h"
#include "Platform/Defaults.h"

namespace {

using namespace DMXTest;
using Output = DMXScene::Output;
using Capture = DMXFake::Capture;

class DMXPlayerNamespace : public NamespaceTest {
protected:
    void SetUp() override {
        makeNamespace("vtdmxp");
        if (IsSkipped()) return;
        Defaults::setFolder(m_defaults.path());
        DMXPlayer::forgetCIDForTesting();
    }
    void TearDown() override { DMXPlayer::forgetCIDForTesting(); }

    // A capture inside the namespace.
    std::unique_ptr<Capture> capture(Capture::Options options) {
        TestNamespaces::Entered entered(m_name);
        EXPECT_TRUE(entered);
        auto made = std::make_unique<Capture>(std::move(options));
        EXPECT_EQ(made->error(), "");
        return made;
    }

    std::optional<QString> start(DMXPlayer& player, const DMXScene& scene, const char* interface,
                                 std::optional<QString> mask = std::nullopt) {
        TestNamespaces::Entered entered(m_name);
        EXPECT_TRUE(entered);
        return player.start(scene, QString::fromLatin1(interface), mask);
    }

    QTemporaryDir m_defaults;
    TestClock m_clock;
};

TEST_F(DMXPlayerNamespace, SACNGoesToEachUniversesGroupAndEndsWithThreeTerminatedRounds) {
    auto sacn = capture({"0.0.0.0", 0, {"239.255.0.1", "239.255.0.2"}, "127.0.0.1"});
    auto artNet = capture({"127.0.0.1", 0, {}, "0.0.0.0"});
    DMXPlayer::Environment env;
    env.sacnPort = sacn->port();
    env.artNetPort = artNet->port();
    env.sendingThread = false;
    env.now = m_clock.function();
    env.hostName = [] { return QStringLiteral("Booth-Mini"); };
    DMXPlayer player(env);

    const DMXScene playing = scene(Output::asCaptured,
                                   {universe("sACN", 1, {255, 128}), universe("Art-Net", 7), universe("sACN", 2)}, 250);
    ASSERT_EQ(start(player, playing, "127.0.0.1"), std::nullopt);
    auto at = m_clock.now();
    for (int i = 0; i < 2; ++i, at += 50ms) player.tick(at);
    ASSERT_TRUE(sacn->waitFor([](const auto& p) { return p.size() >= 4; }));
    ASSERT_TRUE(artNet->waitFor([](const auto& p) { return p.size() >= 2; }));

    const auto packets = sacn->packets();
    ASSERT_EQ(packets.size(), 4u);
    EXPECT_EQ(packets[0].to, "239.255.0.1");
    EXPECT_EQ(packets[1].to, "239.255.0.2");
    const auto cid = DMXPlayer::cid();
    for (const auto& packet : packets) {
        ASSERT_EQ(packet.bytes.size(), 638u);
        EXPECT_EQ(Bytes(packet.bytes.begin() + 22, packet.bytes.begin() + 38), Bytes(cid.begin(), cid.end()));
        const auto frame = SACN::parse(packet.bytes);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->sourceName, "Vantrel (Booth-Mini)");
        EXPECT_EQ(frame->priority, 200);  // 250, clamped
    }
    EXPECT_EQ(SACN::parse(packets[0].bytes)->slotValues[1], 128);
    EXPECT_EQ(SACN::parse(packets[2].bytes)->sequence, 2);
    EXPECT_EQ(artNet->packets()[0].to, "127.0.0.1");

    const size_t artNetBefore = artNet->count();
    player.stop();  // returns after the termination rounds
    ASSERT_TRUE(sacn->waitFor([](const auto& p) { return withOptions(p, 0x40).size() >= 6; }));
    const auto terminated = withOptions(sacn->packets(), 0x40);
    ASSERT_EQ(terminated.size(), 6u);
    const std::string groups[] = {"239.255.0.1", "239.255.0.2"};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(terminated[i].to, groups[i % 2]) << i;
        EXPECT_EQ(SACN::parse(terminated[i].bytes)->sequence, static_cast<int>(3 + i / 2)) << i;
    }
    EXPECT_EQ(artNet->count(), artNetBefore);  // Art-Net has no termination
    EXPECT_FALSE(player.playing());
}

TEST_F(DMXPlayerNamespace, SACNOutputConvertsArtNetAddresses) {
    auto sacn = capture({"0.0.0.0", 0, {"239.255.0.1", "239.255.0.6"}, "127.0.0.1"});
    DMXPlayer::Environment env;
    env.sacnPort = sacn->port();
    env.artNetPort = freePort();
    env.sendingThread = false;
    env.now = m_clock.function();
    DMXPlayer player(env);
    const DMXScene playing = scene(Output::sACN, {universe("Art-Net", 0, {42}), universe("Art-Net", 63999),
                                                  universe("sACN", 6), universe("sACN", 0), universe("sACN", 64000)});
    ASSERT_EQ(start(player, playing, "127.0.0.1"), std::nullopt);
    player.tick(m_clock.now());
    ASSERT_TRUE(sacn->waitFor([](const auto& p) { return p.size() >= 2; }));
    player.stop();
    ASSERT_TRUE(sacn->waitFor([](const auto& p) { return p.size() >= 8; }));
    const auto packets = sacn->packets();
    ASSERT_EQ(packets.size(), 8u);
    EXPECT_EQ(SACN::parse(packets[0].bytes)->universe, 1);
    EXPECT_EQ(SACN::parse(packets[0].bytes)->slotValues[0], 42);
    EXPECT_EQ(SACN::parse(packets[1].bytes)->universe, 6);
}

TEST_F(DMXPlayerNamespace, ArtNetGoesToTheSubnetsBroadcastAddress) {
    ASSERT_TRUE(ip({"link", "add", "dmxA", "type", "veth", "peer", "name", "dmxB"})) << m_namespaces.lastError();
    ASSERT_TRUE(ip({"addr", "add", "10.0.5.7/16", "dev", "dmxA"})) << m_namespaces.lastError();
    ASSERT_TRUE(ip({"link", "set", "dmxA", "up"})) << m_namespaces.lastError();
    ASSERT_TRUE(ip({"link", "set", "dmxB", "up"})) << m_namespaces.lastError();
    auto artNet = capture({"0.0.0.0", 0, {}, "0.0.0.0"});

    const struct {
        std::optional<QString> mask;
        const char* to;
    } cases[] = {
        {QStringLiteral("255.255.0.0"), "10.0.255.255"},
        {QStringLiteral("/16"), "10.0.255.255"},
        {std::nullopt, "255.255.255.255"},
        {QStringLiteral("no mask"), "255.255.255.255"},
    };
    for (const auto& c : cases) {
        artNet->clear();
        DMXPlayer::Environment env;
        env.artNetPort = artNet->port();
        env.sendingThread = false;
        env.now = m_clock.function();
        DMXPlayer player(env);
        ASSERT_EQ(start(player, scene(Output::artNet, {universe("Art-Net", 1)}), "10.0.5.7", c.mask), std::nullopt);
        player.tick(m_clock.now());
        ASSERT_TRUE(artNet->waitFor([](const auto& p) { return !p.empty(); })) << c.to;
        EXPECT_EQ(artNet->packets()[0].to, c.to);
        EXPECT_EQ(artNet->packets()[0].from, "10.0.5.7");
    }
}

}  // namespace
