// The DMX receiver on loopback: the fake console sends by unicast to 127.0.0.1 on ports the test picks
// (the receiver does not filter by destination). Most cases read with receiveRun() and publish with
// publishTick() on a clock the test moves; one runs the reader thread and the timer.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <linux/sock_diag.h>
#include <sys/socket.h>

#include "DMX/DMXReceiver.h"
#include "DMX/DMXTestSupport.h"
#include "DMXFakePackets.h"

namespace {

using namespace DMXTest;
using Proto = DMXFrame::Proto;

// Groups are joined on the loopback interface only, so no membership report reaches a real network.
const std::optional<QString> loopback = QStringLiteral("127.0.0.1");

Bytes sacn(int universe, std::uint8_t level = 1, bool terminated = false, std::string name = "Console A",
           std::uint8_t startCode = 0) {
    DMXFake::SACNFields fields;
    fields.universe = universe;
    fields.slotValues = Bytes(512, level);
    fields.sourceName = std::move(name);
    fields.terminated = terminated;
    fields.startCode = startCode;
    return DMXFake::sacnPacket(fields);
}

class DMXReceiverLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        DMXReceiver::Environment env;
        env.sacnPort = freePort();
        env.artNetPort = freePort();
        env.now = m_clock.function();
        env.publishTimer = false;
        env.readerThread = false;
        m_env = env;
        m_receiver = std::make_unique<DMXReceiver>(env);
    }

    // Sends the datagrams from `from` and reads them all (in runs, as they arrive) on the receiver's socket
    // `socket`; false when they do not all arrive.
    bool deliver(const std::vector<Bytes>& datagrams, bool toSACN, const char* from = "127.0.0.1", size_t socket = 0) {
        DMXFake::Sender sender({from, std::nullopt});
        if (!sender.error().empty()) return false;
        const std::uint16_t port = toSACN ? m_env.sacnPort : m_env.artNetPort;
        for (const auto& bytes : datagrams)
            if (!sender.send({"127.0.0.1", port, bytes})) return false;
        size_t read = 0;
        return QTest::qWaitFor([&] {
            read += static_cast<size_t>(m_receiver->receiveRun(socket));
            return read >= datagrams.size();
        }, 10000);
    }

    void tick() {
        m_clock.advance(100ms);
        m_receiver->publishTick();
    }

    const DMXReceiver::Stream* stream(const std::string& id) const {
        for (const auto& s : m_receiver->streams())
            if (s.id() == id) return &s;
        return nullptr;
    }

    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const auto& s : m_receiver->streams()) out.push_back(s.id());
        return out;
    }

    TestClock m_clock;
    DMXReceiver::Environment m_env;
    std::unique_ptr<DMXReceiver> m_receiver;
};

TEST_F(DMXReceiverLoopback, StreamsAreKeptByProtocolUniverseAndSender) {
    m_receiver->start(loopback, std::pair<std::int64_t, std::int64_t>{1, 1}, true);
    ASSERT_TRUE(m_receiver->running());
    ASSERT_EQ(m_receiver->fds().size(), 2u);  // Art-Net first, then sACN
    ASSERT_TRUE(deliver({DMXFake::artNetPacket(1, Bytes(512, 5), 0)}, false, "127.0.0.5", 0));
    ASSERT_TRUE(deliver({sacn(1, 10, false, "Console A")}, true, "127.0.0.5", 1));
    ASSERT_TRUE(deliver({sacn(1, 20, false, "Console B")}, true, "127.0.0.6", 1));
    // A second console on the same computer joins the first one's stream: the newest frame wins.
    ASSERT_TRUE(deliver({sacn(1, 30, false, "Console C")}, true, "127.0.0.5", 1));
    ASSERT_TRUE(deliver({DMXFake::artPollPacket(), sacn(2, 9, false, "X", 0xDD)}, true, "127.0.0.5", 1));
    tick();

    EXPECT_EQ(ids(), (std::vector<std::string>{"Art-Net|1|127.0.0.5", "sACN|1|127.0.0.5", "sACN|1|127.0.0.6"}));
    const auto* artNet = stream("Art-Net|1|127.0.0.5");
    ASSERT_TRUE(artNet);
    EXPECT_EQ(artNet->proto, Proto::artNet);
    EXPECT_EQ(artNet->sourceName, std::nullopt);
    EXPECT_EQ(artNet->priority, std::nullopt);
    EXPECT_FALSE(artNet->terminated);
    EXPECT_EQ(artNet->universeLabel(), "1 (0:0:1)");
    const auto* shared = stream("sACN|1|127.0.0.5");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->sourceName, "Console C");
    EXPECT_EQ(shared->slotValues, Bytes(512, 30));
    EXPECT_EQ(shared->priority, 100);
    EXPECT_EQ(shared->lastSeen, m_clock.now() - 100ms);
    EXPECT_EQ(shared->universeLabel(), "1");
}

TEST_F(DMXReceiverLoopback, PublishedOrderIsProtocolTextUniverseThenSenderText) {
    m_receiver->start(loopback, std::pair<std::int64_t, std::int64_t>{1, 2}, true);
    ASSERT_TRUE(deliver({sacn(2)}, true, "127.0.0.9", 1));
    ASSERT_TRUE(deliver({DMXFake::artNetPacket(5, {}, 0)}, false, "127.0.0.1", 0));
    ASSERT_TRUE(deliver({sacn(2)}, true, "127.0.0.10", 1));
    ASSERT_TRUE(deliver({sacn(1)}, true, "127.0.0.9", 1));
    tick();
    EXPECT_EQ(ids(), (std::vector<std::string>{"Art-Net|5|127.0.0.1", "sACN|1|127.0.0.9", "sACN|2|127.0.0.10",
                                               "sACN|2|127.0.0.9"}));
}

TEST_F(DMXReceiverLoopback, FrameRatesFollowTheTicks) {
    m_receiver->start(loopback, std::pair<std::int64_t, std::int64_t>{1, 1}, false);
    QSignalSpy published(m_receiver.get(), &DMXReceiver::streamsChanged);
    const std::vector<Bytes> four(4, sacn(1));
    for (const double expected : {12.0, 20.4, 26.28}) {
        ASSERT_TRUE(deliver(four, true));
        tick();
        ASSERT_EQ(m_receiver->streams().size(), 1u);
        EXPECT_NEAR(m_receiver->streams()[0].fps, expected, 1e-9);
    }
    for (const double expected : {26.28 * 0.7, 26.28 * 0.49}) {
        tick();
        EXPECT_NEAR(m_receiver->streams()[0].fps, expected, 1e-9);
    }
    EXPECT_EQ(published.count(), 5);
    // No time passed: nothing to measure, nothing published.
    m_receiver->publishTick();
    EXPECT_EQ(published.count(), 5);
}

TEST_F(DMXReceiverLoopback, OneRunReadsAtMost512Datagrams) {
    m_receiver->start(std::nullopt, std::nullopt, true);
    const int fd = m_receiver->fds().at(0);
    // Room for 600 datagrams even where the system caps the receive buffer low (forcing needs root).
    const int room = 8 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &room, sizeof room);
    const auto queued = [fd] {
        std::array<std::uint32_t, SK_MEMINFO_VARS> info{};
        socklen_t length = sizeof info;
        ::getsockopt(fd, SOL_SOCKET, SO_MEMINFO, info.data(), &length);
        return info[SK_MEMINFO_RMEM_ALLOC];
    };
    DMXFake::Sender sender({"127.0.0.1", std::nullopt});
    const Bytes datagram{0x42};  // not DMX: read and counted all the same
    ASSERT_TRUE(sender.send({"127.0.0.1", m_env.artNetPort, datagram}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return queued() > 0; }, 10000));
    const auto each = queued();
    int capacity = 0;
    socklen_t size = sizeof capacity;
    ::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &capacity, &size);
    if (static_cast<std::uint64_t>(each) * 601 > static_cast<std::uint64_t>(capacity))
        GTEST_SKIP() << "the receive buffer cannot hold 600 datagrams here";
    for (int i = 1; i < 600; ++i) ASSERT_TRUE(sender.send({"127.0.0.1", m_env.artNetPort, datagram}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return queued() >= each * 600; }, 10000)) << queued() << " of " << each * 600;

    EXPECT_EQ(m_receiver->receiveRun(0), 512);
    EXPECT_EQ(m_receiver->receiveRun(0), 88);
    EXPECT_EQ(m_receiver->receiveRun(0), 0);
    tick();
    EXPECT_TRUE(m_receiver->streams().empty());
}

TEST_F(DMXReceiverLoopback, LongDatagramsAreCutTo1500Bytes) {
    m_receiver->start(std::nullopt, std::nullopt, true);
    Bytes tooLong = DMXFake::artNetPacket(3, Bytes(512, 7), 0);
    tooLong.resize(2000, 0xEE);
    ASSERT_TRUE(deliver({tooLong}, false));
    tick();
    ASSERT_EQ(m_receiver->streams().size(), 1u);
    EXPECT_EQ(m_receiver->streams()[0].slotValues, Bytes(512, 7));
}

TEST_F(DMXReceiverLoopback, TerminationIsSetAndClearedByTheNextFrame) {
    m_receiver->start(loopback, std::pair<std::int64_t, std::int64_t>{1, 1}, false);
    ASSERT_TRUE(deliver({sacn(1, 1, true)}, true));
    tick();
    ASSERT_EQ(m_receiver->streams().size(), 1u);
    EXPECT_TRUE(m_receiver->streams()[0].terminated);
    ASSERT_TRUE(deliver({sacn(1, 2, false)}, true));
    tick();
    EXPECT_FALSE(m_receiver->streams()[0].terminated);
}

TEST_F(DMXReceiverLoopback, PortsInUseGiveTheirMessages) {
    const auto occupy = [](std::uint16_t port) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port = htons(port);
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);
        return fd;
    };
    const QString artNetMessage = QStringLiteral("Couldn't listen on UDP %1 (Art-Net).").arg(m_env.artNetPort);
    const QString sacnMessage = QStringLiteral("Couldn't listen on UDP %1 (sACN).").arg(m_env.sacnPort);

    const int artNetTaken = occupy(m_env.artNetPort);
    m_receiver->start(loopback, std::pair<std::int64_t, std::int64_t>{1, 4}, true);
    EXPECT_TRUE(m_receiver->running());
    EXPECT_EQ(m_receiver->error(), artNetMessage);
    EXPECT_EQ(m_receiver->fds().size(), 1u);

    // The running receiver holds the sACN port itself: it lets go before another program takes it.
    m_receiver->stop();
    const int sacnTaken = occupy(m_env.sacnPort);
    m_receiver->start(loopback, std::pair<std::int64_t, std::int64_t>{1, 4}, true);
    EXPECT_FALSE(m_receiver->running());
    EXPECT_EQ(m_receiver->error(), sacnMessage);
    EXPECT_TRUE(m_receiver->fds().empty());
    ::close(artNetTaken);
    ::close(sacnTaken);

    // Stopping keeps the message; the next start clears it at once.
    m_receiver->stop();
    EXPECT_EQ(m_receiver->error(), sacnMessage);
    m_receiver->start(std::nullopt, std::nullopt, true);
    EXPECT_EQ(m_receiver->error(), std::nullopt);
    EXPECT_TRUE(m_receiver->running());
}

TEST_F(DMXReceiverLoopback, StopKeepsTheListUntilTheFirstTickOfTheNextStart) {
    m_receiver->start(loopback, std::pair<std::int64_t, std::int64_t>{7, 7}, false);
    ASSERT_TRUE(deliver({sacn(7)}, true));
    tick();
    ASSERT_EQ(m_receiver->streams().size(), 1u);
    m_receiver->stop();
    EXPECT_FALSE(m_receiver->running());
    EXPECT_TRUE(m_receiver->fds().empty());
    EXPECT_EQ(m_receiver->streams().size(), 1u);
    m_receiver->start(loopback, std::pair<std::int64_t, std::int64_t>{7, 7}, false);
    EXPECT_EQ(m_receiver->streams().size(), 1u);
    tick();
    EXPECT_TRUE(m_receiver->streams().empty());
}

TEST_F(DMXReceiverLoopback, TheTableHoldsAtMost8192Streams) {
    m_receiver->start(std::nullopt, std::nullopt, true);
    std::vector<Bytes> batch;
    for (int universe = 0; universe < 8192; ++universe) {
        batch.push_back(DMXFake::artNetPacket(universe, Bytes{1}, 0));
        if (batch.size() == 256) {
            ASSERT_TRUE(deliver(batch, false));
            batch.clear();
        }
    }
    ASSERT_TRUE(deliver({DMXFake::artNetPacket(1, Bytes{1}, 0)}, false, "127.0.0.2"));  // one stream too many
    ASSERT_TRUE(deliver({DMXFake::artNetPacket(5, Bytes{99}, 0)}, false));            // a known one goes on
    tick();
    const auto& streams = m_receiver->streams();
    ASSERT_EQ(streams.size(), 8192u);
    EXPECT_FALSE(stream("Art-Net|1|127.0.0.2"));
    const auto* known = stream("Art-Net|5|127.0.0.1");
    ASSERT_TRUE(known);
    EXPECT_EQ(known->slotValues, Bytes{99});
    EXPECT_NEAR(known->fps, 0.3 * 2 / 0.1, 1e-9);

    // A new start has room again.
    m_receiver->start(std::nullopt, std::nullopt, true);
    ASSERT_TRUE(deliver({DMXFake::artNetPacket(1, Bytes{1}, 0)}, false, "127.0.0.2"));
    tick();
    EXPECT_EQ(ids(), (std::vector<std::string>{"Art-Net|1|127.0.0.2"}));
}

TEST(DMXReceiver, TheReaderThreadAndTimerPublishWhatArrives) {
    DMXReceiver::Environment env;
    env.sacnPort = freePort();
    env.artNetPort = freePort();
    DMXReceiver receiver(env);
    receiver.start(QStringLiteral("127.0.0.1"), std::pair<std::int64_t, std::int64_t>{3, 3}, true);
    ASSERT_TRUE(receiver.running());

    DMXFake::Sender sender({"127.0.0.1", std::nullopt});
    sender.run(std::chrono::milliseconds(25), [&](std::uint64_t n) {
        return std::vector<DMXFake::Datagram>{{"127.0.0.1", env.sacnPort, sacn(3, static_cast<std::uint8_t>(n))},
                                              {"127.0.0.1", env.artNetPort, DMXFake::artNetPacket(4, Bytes(512, 1), 0)}};
    });
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto& streams = receiver.streams();
        return streams.size() == 2 && streams[0].fps > 1 && streams[1].fps > 1;
    }, 20000));
    sender.stop();
    EXPECT_EQ(receiver.streams()[0].id(), "Art-Net|4|127.0.0.1");
    EXPECT_EQ(receiver.streams()[1].id(), "sACN|3|127.0.0.1");
    receiver.stop();
    EXPECT_FALSE(receiver.running());
    EXPECT_EQ(receiver.streams().size(), 2u);
}

}  // namespace
