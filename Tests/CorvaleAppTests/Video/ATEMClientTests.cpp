// The ATEM client's session rules on an injected clock: the switcher's datagrams go straight into the
// client's seam and what it sends is recorded.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "ATEMTestSupport.h"
#include "Support/HexBytes.h"

namespace {

using namespace ATEMTest;
using Status = ATEMClient::Status;
using Ids = std::vector<int>;

// Every data datagram of the switcher here carries "PrgI" with its own packet id as the source, so the
// program sources seen, in order, tell which datagrams were applied.
struct Incoming {
    Flags flags;
    int id;
};

TEST(ATEMClient, TakesTheSwitchersDatagramsStrictlyInOrder) {
    const Flags data = Flags::ackRequest;
    const struct {
        const char* name;
        int helloID;
        std::vector<Incoming> incoming;
        Ids applied;
        Ids acks;  // after the hello's
    } cases[] = {
        {"the answer has id 0", 0, {{data, 1}, {data, 2}}, {1, 2}, {1, 2}},
        {"ids wrap", 32766, {{data, 32767}, {data, 0}, {data, 1}}, {32767, 0, 1}, {32767, 0, 1}},
        {"a duplicate is applied once, acknowledged twice", 0, {{data, 1}, {data, 1}}, {1}, {1, 1}},
        {"a gap is not acknowledged until filled", 1, {{data, 3}, {data, 2}, {data, 3}}, {2, 3}, {2, 3}},
        {"more than 16384 ahead counts as old", 100, {{data, 20000}}, {}, {100}},
        {"exactly 16384 behind is a gap", 20000, {{data, 3616}}, {}, {}},
        {"an old datagram is acknowledged for the last one", 10, {{data, 11}, {data, 5}}, {11}, {11, 11}},
        {"ids of 32768 and more are not taken", 0, {{data, 0x8001}}, {}, {}},
        {"without an acknowledgement request nothing is applied", 0, {{Flags::ackReply, 1}, {Flags(), 1}}, {}, {}},
        {"a new session id is acknowledged and its payload not read", 0,
         {{data, 1}, {Flags{Flags::newSessionID, Flags::ackRequest}, 40}, {data, 41}}, {1, 41}, {1, 40, 41}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClientHarness h;
        h.connect();
        Ids applied;
        QObject::connect(h.client.get(), &ATEMClient::stateChanged, [&] {
            const auto& program = h.client->state().program;
            if (program.contains(0)) applied.push_back(program.at(0));
        });
        h.answerHello(static_cast<std::uint16_t>(c.helloID));
        ASSERT_EQ(h.acks(), Ids{c.helloID});
        h.sent.clear();
        for (const auto& in : c.incoming) {
            const auto id = static_cast<std::uint16_t>(in.id);
            h.receive(datagram(in.flags, ClientHarness::switcherSession, 0, id, programBlock(id)));
        }
        EXPECT_EQ(applied, c.applied);
        EXPECT_EQ(h.acks(), c.acks);
        EXPECT_EQ(h.client->status(), Status::connecting());
    }
}

TEST(ATEMClient, TakesTheSessionIdFromEveryValidDatagramAndIgnoresMalformedOnes) {
    ClientHarness h;
    h.connect();
    h.data(1, programBlock(5));  // before the hello's answer: not established, not applied
    EXPECT_FALSE(h.client->established());
    EXPECT_TRUE(h.sent.empty());

    h.answerHello();
    EXPECT_TRUE(h.client->established());
    EXPECT_EQ(hexText(bytes(h.sent.back())), "80 0C 53 AB 00 00 00 00 00 00 00 00");
    QByteArray wrongLength = datagram(Flags::ackRequest, 0x1234, 0, 1, initComplete());
    wrongLength[1] = char(wrongLength[1] + 1);
    h.receive(wrongLength);
    h.receive(QByteArray("\x08\x0C\x12", 3));
    EXPECT_EQ(h.client->session(), 0x53AB);
    EXPECT_EQ(h.client->lastRemote(), 0);

    h.data(1, join({ATEM::command("_pin", {'A', 'T', 'E', 'M', 0}), initComplete()}));
    EXPECT_EQ(h.client->session(), ClientHarness::switcherSession);
    EXPECT_EQ(h.client->status(), Status::connected());
    EXPECT_EQ(h.client->state().product, "ATEM");
    EXPECT_EQ(hexText(bytes(h.sent.back())), "80 0C 80 01 00 01 00 00 00 00 00 00");
}

TEST(ATEMClient, EachAppliedBlockIsOneChange) {
    ClientHarness h;
    h.connect();
    h.answerHello();
    QSignalSpy changes(h.client.get(), &ATEMClient::stateChanged);
    QSignalSpy statuses(h.client.get(), &ATEMClient::statusChanged);
    h.data(1, join({programBlock(1), programBlock(2), ATEM::command("Xyzw", {}), initComplete()}));
    EXPECT_EQ(changes.size(), 4);
    EXPECT_EQ(statuses.size(), 1);
    h.data(2);  // a keep-alive applies nothing
    EXPECT_EQ(changes.size(), 4);
    EXPECT_EQ(h.acks(), (Ids{0, 1, 2}));
}

TEST(ATEMClient, SendsCommandsOnlyWhenConnectedWithIdsThatWrap) {
    ClientHarness h;
    h.connect();
    h.client->send(ATEM::cut(0));  // not established
    h.answerHello();
    h.data(1, programBlock(1));
    h.client->send(ATEM::cut(0));  // before "InCm": lost, not queued
    EXPECT_TRUE(h.dataIDs().empty());
    EXPECT_TRUE(h.client->inFlightIDs().empty());
    h.data(2, initComplete());
    ASSERT_EQ(h.client->status(), Status::connected());

    h.sent.clear();
    h.client->send(ATEM::cut(0));
    ASSERT_EQ(h.sent.size(), 1u);
    EXPECT_EQ(hexText(bytes(h.sent[0])), "08 18 80 01 00 00 00 00 00 00 00 01 00 0C 00 00 44 43 75 74 00 00 00 00");
    // The switcher keeps up: an acknowledgement covers at most half the circle of ids back.
    for (int i = 2; i <= 32767; ++i) {
        h.client->send(ATEM::cut(0));
        if (i % 8192 == 0)
            h.receive(datagram(Flags::ackReply, ClientHarness::switcherSession, static_cast<std::uint16_t>(i), 0));
    }
    EXPECT_EQ(h.dataIDs().back(), 32767);
    EXPECT_EQ(h.client->inFlightIDs().size(), 8191u);
    h.receive(datagram(Flags::ackReply, ClientHarness::switcherSession, 32765, 0));
    EXPECT_EQ(h.client->inFlightIDs(), (std::vector<std::uint16_t>{32766, 32767}));

    h.client->send(ATEM::cut(0));
    h.client->send(ATEM::cut(0));
    EXPECT_EQ(h.dataIDs().back(), 1);
    EXPECT_EQ(h.client->inFlightIDs(), (std::vector<std::uint16_t>{32766, 32767, 0, 1}));
    // Acknowledgements are cumulative, across the wrap too.
    h.receive(datagram(Flags::ackReply, ClientHarness::switcherSession, 0, 0));
    EXPECT_EQ(h.client->inFlightIDs(), (std::vector<std::uint16_t>{1}));
}

TEST(ATEMClient, AcknowledgementsRemoveWhatTheyCover) {
    ClientHarness h;
    h.connected();
    for (int i = 0; i < 6; ++i) h.client->send(ATEM::cut(0));
    h.receive(datagram(Flags::ackReply, ClientHarness::switcherSession, 2, 0));
    EXPECT_EQ(h.client->inFlightIDs(), (std::vector<std::uint16_t>{3, 4, 5, 6}));
    h.receive(datagram(Flags::ackReply, ClientHarness::switcherSession, 5, 0));
    EXPECT_EQ(h.client->inFlightIDs(), (std::vector<std::uint16_t>{6}));
}

TEST(ATEMClient, ResendsUnacknowledgedCommandsAndGivesUpAfterTen) {
    ClientHarness h;
    h.connected();
    h.client->send(ATEM::cut(0));
    h.advance(100ms);  // not more than 0.1 s: no resend yet
    EXPECT_EQ(h.sent.size(), 1u);
    // Each resend is the datagram exactly as first sent; the tick keeps the session alive meanwhile.
    for (int i = 1; i <= 10; ++i) {
        h.data(static_cast<std::uint16_t>(1 + i));
        h.advance(150ms);
        EXPECT_EQ(h.client->inFlightTries(), i < 10 ? std::vector<int>{i} : std::vector<int>{}) << i;
    }
    h.advance(150ms);
    std::vector<QByteArray> sends;
    for (const auto& bytes : h.sent)
        if (ATEM::parseHeader(ATEMTest::bytes(bytes))->flags == Flags::ackRequest) sends.push_back(bytes);
    ASSERT_EQ(sends.size(), 11u);
    for (const auto& again : sends) EXPECT_EQ(again, sends.front());
}

TEST(ATEMClient, ARetransmitRequestResendsEverythingAndKeepsTheTries) {
    ClientHarness h;
    h.connected();
    h.client->send(ATEM::cut(0));
    h.client->send(ATEM::autoTransition(0));
    h.advance(150ms);
    EXPECT_EQ(h.client->inFlightTries(), (std::vector<int>{1, 1}));
    h.advance(50ms);
    h.sent.clear();
    h.receive(datagram(Flags::retransmitRequest, ClientHarness::switcherSession, 0, 0));
    EXPECT_EQ(h.dataIDs(), (Ids{1, 2}));
    EXPECT_EQ(h.client->inFlightTries(), (std::vector<int>{1, 1}));
    // The send times were reset: the next resend comes more than 0.1 s after the request.
    h.advance(100ms);
    EXPECT_EQ(h.client->inFlightTries(), (std::vector<int>{1, 1}));
    h.advance(1ms);
    EXPECT_EQ(h.client->inFlightTries(), (std::vector<int>{2, 2}));
}

TEST(ATEMClient, HandlesFlagsInTheOrderRetransmitAcknowledgeAcknowledged) {
    ClientHarness h;
    h.connected();
    h.client->send(ATEM::cut(0));
    h.client->send(ATEM::cut(0));
    h.sent.clear();
    const Flags all{Flags::retransmitRequest, Flags::ackRequest, Flags::ackReply};
    h.receive(datagram(all, ClientHarness::switcherSession, 2, 2, programBlock(7)));
    ASSERT_EQ(h.sent.size(), 3u);
    EXPECT_EQ(h.dataIDs(), (Ids{1, 2}));  // resent first
    EXPECT_EQ(h.acks(), Ids{2});          // then the acknowledgement
    EXPECT_EQ(ATEM::parseHeader(bytes(h.sent[2]))->flags, Flags::ackReply);
    EXPECT_TRUE(h.client->inFlightIDs().empty());  // and the acknowledgement taken last
    EXPECT_EQ(h.client->state().program.at(0), 7);
}

TEST(ATEMClient, RestartsAfterSilenceAndGivesUpWithoutAnAnswer) {
    ClientHarness h;
    h.connected();
    h.data(2, programBlock(9));
    h.client->send(ATEM::cut(0));
    // Malformed datagrams do not count as heard.
    h.advance(4000ms);
    h.receive(QByteArray(11, '\0'));
    h.advance(1000ms);
    EXPECT_EQ(h.client->status(), Status::connected());  // exactly 5 s: not yet
    h.sent.clear();
    h.advance(1ms);
    EXPECT_EQ(h.client->status(), Status::connecting());
    EXPECT_EQ(h.sent, (std::vector<QByteArray>{qt(ATEM::Bytes(ATEM::hello.begin(), ATEM::hello.end()))}));
    EXPECT_TRUE(h.client->inFlightIDs().empty());
    EXPECT_FALSE(h.client->state().initComplete);
    EXPECT_EQ(h.client->state().program.at(0), 9);  // the rest of the state stays

    // The switcher comes back: a new session, and connected again once its state has ended.
    h.answerHello(5);
    h.data(6, initComplete());
    EXPECT_EQ(h.client->status(), Status::connected());

    // It goes away again: the restart after 5 s, then the no-answer failure 4 s later.
    h.advance(5001ms);
    EXPECT_EQ(h.client->status(), Status::connecting());
    h.advance(4000ms);
    EXPECT_EQ(h.client->status(), Status::connecting());
    h.advance(1ms);
    EXPECT_EQ(h.client->status(), Status::failed("No answer from an ATEM at 127.0.0.1 (UDP 9910)."));
    EXPECT_FALSE(h.client->established());
    // The session is gone: no more ticks act, datagrams are not acknowledged.
    h.sent.clear();
    h.advance(10000ms);
    h.client->send(ATEM::cut(0));
    EXPECT_TRUE(h.sent.empty());
    EXPECT_EQ(h.client->status(), Status::failed("No answer from an ATEM at 127.0.0.1 (UDP 9910)."));
}

TEST(ATEMClient, AnAttemptWithoutAnAnswerFailsAfterFourSeconds) {
    ClientHarness h;
    QSignalSpy statuses(h.client.get(), &ATEMClient::statusChanged);
    h.connect();
    EXPECT_EQ(h.client->host(), "127.0.0.1");
    h.answerHello();
    h.data(1, programBlock(1));  // the state arrives, but never ends
    h.advance(4000ms);
    EXPECT_EQ(h.client->status(), Status::connecting());
    h.advance(1ms);
    EXPECT_EQ(h.client->status(), Status::failed("No answer from an ATEM at 127.0.0.1 (UDP 9910)."));
    EXPECT_EQ(statuses.size(), 2);  // connecting, failed: never idle in between

    // Connecting again starts afresh; disconnecting ends quietly.
    h.connect();
    EXPECT_EQ(h.client->status(), Status::connecting());
    EXPECT_TRUE(h.client->state().program.empty());
    h.client->disconnect();
    EXPECT_EQ(h.client->status(), Status::idle());
    EXPECT_EQ(h.client->host(), "127.0.0.1");
    h.advance(5000ms);
    EXPECT_EQ(h.client->status(), Status::idle());
    statuses.clear();
    h.client->disconnect();
    EXPECT_TRUE(statuses.isEmpty());
}

}  // namespace
