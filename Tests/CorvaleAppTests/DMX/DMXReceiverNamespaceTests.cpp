// The DMX receiver's multicast joins, inside a network namespace the test makes (its loopback interface):
// a range of 1,024 universes needs more joins than Linux allows one socket.
#include <gtest/gtest.h>

#include <QTest>

#include "DMX/DMXReceiver.h"
#include "DMX/DMXTestSupport.h"
#include "DMXFakePackets.h"

namespace {

using namespace DMXTest;

class DMXReceiverNamespace : public NamespaceTest {
protected:
    void SetUp() override { makeNamespace("vtdmxr"); }
};

TEST_F(DMXReceiverNamespace, AThousandAndTwentyFourJoinsDeliverTheLastUniverse) {
    DMXReceiver::Environment env;
    env.sacnPort = freePort();
    env.artNetPort = freePort();
    DMXReceiver receiver(env);
    {
        TestNamespaces::Entered entered(m_name);
        ASSERT_TRUE(entered);
        receiver.start(QStringLiteral("127.0.0.1"), std::pair<std::int64_t, std::int64_t>{1, 1024}, false);
    }
    ASSERT_TRUE(receiver.running());
    EXPECT_EQ(receiver.fds().size(), 1u);
    EXPECT_EQ(receiver.joinOnlySocketCount(), 51u);  // 20 joins on the bound socket, 1,004 on the others

    std::unique_ptr<DMXFake::Sender> sender;
    {
        TestNamespaces::Entered entered(m_name);
        ASSERT_TRUE(entered);
        sender = std::make_unique<DMXFake::Sender>(DMXFake::Sender::Options{"127.0.0.1", "127.0.0.1"});
    }
    ASSERT_EQ(sender->error(), "");
    sender->run(std::chrono::milliseconds(25), [&](std::uint64_t) {
        std::vector<DMXFake::Datagram> out;
        for (const int universe : {1, 20, 21, 1024, 1025}) {
            DMXFake::SACNFields fields;
            fields.universe = universe;
            fields.slotValues = Bytes(512, static_cast<std::uint8_t>(universe));
            out.push_back({DMXFake::sacnGroup(universe), env.sacnPort, DMXFake::sacnPacket(fields)});
        }
        return out;
    });
    const auto heard = [&](const std::string& id) {
        for (const auto& stream : receiver.streams())
            if (stream.id() == id) return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return heard("sACN|1|127.0.0.1") && heard("sACN|20|127.0.0.1") && heard("sACN|21|127.0.0.1") &&
               heard("sACN|1024|127.0.0.1");
    }, 20000));
    sender->stop();
    EXPECT_FALSE(heard("sACN|1025|127.0.0.1"));  // outside the range: never joined
    receiver.stop();
    EXPECT_EQ(receiver.joinOnlySocketCount(), 0u);
}

}  // namespace
