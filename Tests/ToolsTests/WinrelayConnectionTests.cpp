// The relay program under connections that never finish their request, as a misbehaving machine on the
// show network opens them: it keeps answering other addresses, holds no more than its ceilings, ends
// silent connections, and does not spin when descriptors run out. How much it worked is read from its
// own counts of accept calls and event-loop turns, never from the clock.
#include <gtest/gtest.h>

#include <QDir>
#include <QTcpSocket>
#include <QTest>

#include <signal.h>
#include <sys/resource.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Support/RelayProgramHarness.h"

namespace {

// What a slow client sends: a request head that never ends.
const QByteArray unfinishedHead = "GET /info HTTP/1.1\r\nHost: relay\r\n";

class WinrelayConnections : public ::testing::Test {
protected:
    // A connection from `from` (an address of the loopback network) that writes `bytes` once it is up.
    QTcpSocket* open(const QString& from, const QByteArray& bytes = unfinishedHead) {
        auto& socket = m_sockets.emplace_back(std::make_unique<QTcpSocket>());
        EXPECT_TRUE(socket->bind(QHostAddress(from)));
        QTcpSocket* s = socket.get();
        QObject::connect(s, &QTcpSocket::connected, s, [this, s, bytes] {
            ++m_connected;
            s->write(bytes);
        });
        s->connectToHost(QHostAddress::LocalHost, relay.httpPort);
        return s;
    }

    // Waits until every connection opened so far has been taken by the relay's host; some may have been
    // closed again since.
    bool allUp() {
        return QTest::qWaitFor([&] { return m_connected == m_sockets.size(); }, 60000);
    }

    // The status line of "GET /info" asked from `from`, or "" when no answer came.
    std::string ask(const QString& from) {
        return relay.statusLine("GET /info HTTP/1.1\r\nHost: relay\r\n\r\n", QHostAddress(from));
    }

    // The numbers of one of the program's lines: "limits connections 48 per-address 32 …".
    static std::map<std::string, long> numbers(const std::optional<QString>& line) {
        std::map<std::string, long> out;
        const QStringList words = line.value_or(QString()).split(' ');
        for (qsizetype i = 1; i + 1 < words.size(); i += 2) out[words[i].toStdString()] = words[i + 1].toLong();
        return out;
    }
    // The program says its limits before it says it listens.
    std::map<std::string, long> limits() {
        for (const QString& line : relay.lines())
            if (line.startsWith("limits ")) return numbers(line);
        return {};
    }
    std::map<std::string, long> counts() {
        const qsizetype from = relay.lines().size();
        if (!relay.command("connections")) return {};
        return numbers(relay.waitForLine("connections ", from));
    }

    // Lets the relay open only `more` descriptors beyond its lowest free one, as when something else took
    // the rest; gives back the soft limit it had.
    rlim_t squeezeDescriptors(int more) {
        const qint64 pid = relay.processId();
        std::set<int> held;
        const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QString& name : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            held.insert(name.toInt());
        int lowestFree = 0;
        while (held.contains(lowestFree)) ++lowestFree;
        return setDescriptorLimit(static_cast<rlim_t>(lowestFree + more));
    }
    // Sets the relay's soft limit on descriptors; the limit it had.
    rlim_t setDescriptorLimit(rlim_t soft) {
        const auto pid = static_cast<pid_t>(relay.processId());
        rlimit limit{};
        EXPECT_EQ(prlimit(pid, RLIMIT_NOFILE, nullptr, &limit), 0);
        const rlim_t before = limit.rlim_cur;
        limit.rlim_cur = soft;
        EXPECT_EQ(prlimit(pid, RLIMIT_NOFILE, &limit, nullptr), 0);
        return before;
    }

    // The status lines of `count` requests for "/info" sent at once from `from`, on connections of their own,
    // in the order they were opened; "" for one the relay closed without an answer.
    std::vector<std::string> askAtOnce(const QString& from, int count) {
        std::vector<QTcpSocket*> sockets;
        for (int i = 0; i < count; ++i) sockets.push_back(open(from, "GET /info HTTP/1.1\r\nHost: relay\r\n\r\n"));
        std::vector<QByteArray> replies(sockets.size());
        const auto answered = [&](std::size_t i) {
            replies[i] += sockets[i]->readAll();
            return replies[i].contains("\r\n") || sockets[i]->state() == QAbstractSocket::UnconnectedState;
        };
        EXPECT_TRUE(QTest::qWaitFor([&] {
            bool all = true;
            for (std::size_t i = 0; i < sockets.size(); ++i) all = answered(i) && all;
            return all;
        }, 60000));
        std::vector<std::string> out;
        for (const QByteArray& reply : replies) out.push_back(reply.left(reply.indexOf("\r\n")).toStdString());
        return out;
    }
    // Ends every connection the test opened so far.
    void closeAll() {
        for (const auto& s : m_sockets) s->abort();
    }

    qsizetype closedByTheRelay() const {
        qsizetype n = 0;
        for (const auto& s : m_sockets) n += s->state() == QAbstractSocket::UnconnectedState;
        return n;
    }

    // A flood costs a few accept calls and event-loop turns per connection (about two and two); a relay
    // that spins on a listening socket it cannot accept from makes thousands a second.
    static void expectLittleWork(const std::map<std::string, long>& c) {
        EXPECT_LE(c.at("accept-calls"), 3 * c.at("accepted") + c.at("accept-failures") + 10);
        EXPECT_LE(c.at("loop-turns"), 10 * c.at("accepted") + 100);
    }

    RelayProgram relay;

private:
    std::vector<std::unique_ptr<QTcpSocket>> m_sockets;
    std::size_t m_connected = 0;
};

TEST_F(WinrelayConnections, AFloodPastTheDescriptorLimitLeavesOtherAddressesServed) {
    relay.setDescriptorLimit(64);
    ASSERT_TRUE(relay.start());

    // A hundred slow connections from four addresses, each address within its own ceiling: more than the
    // process has descriptors.
    for (int i = 0; i < 100; ++i) open(QStringLiteral("127.0.0.%1").arg(2 + i % 4));
    ASSERT_TRUE(allUp());
    EXPECT_EQ(ask("127.0.0.9"), "HTTP/1.1 200 OK");

    const auto ceiling = limits();
    const auto c = counts();
    ASSERT_FALSE(ceiling.empty() || c.empty());
    EXPECT_LT(ceiling.at("connections"), 64);
    EXPECT_EQ(c.at("accept-failures"), 0) << "the ceiling keeps descriptors free";
    EXPECT_LE(c.at("open"), ceiling.at("connections"));
    EXPECT_GT(c.at("evicted") + c.at("timed-out"), 0);
    expectLittleWork(c);
}

TEST_F(WinrelayConnections, AnAcceptThatFailsPausesAndAcceptingResumes) {
    ASSERT_TRUE(relay.start());
    // Something else took the descriptors: the relay may open only a dozen more than it holds now, far
    // fewer than its ceiling.
    squeezeDescriptors(12);

    for (int i = 0; i < 30; ++i) open("127.0.0.2");
    ASSERT_TRUE(allUp());
    EXPECT_EQ(ask("127.0.0.3"), "HTTP/1.1 200 OK");
    EXPECT_TRUE(relay.waitForLine("accept failed: "));

    const auto c = counts();
    ASSERT_FALSE(c.empty());
    // Each failure brings the ceiling below what is open, so failures do not repeat while the descriptor
    // table stays as it is.
    EXPECT_GE(c.at("accept-failures"), 1);
    EXPECT_LE(c.at("accept-failures"), 3);
    EXPECT_TRUE(relay.waitForLine("connection limit lowered to "));
    expectLittleWork(c);
}

// While accepting pauses after a failure, the relay does not try again, whether the shortage lasts or is
// over, however many connections wait: the pause here outlasts the test. That the relay's own time went well
// past the default pause is seen from a connection taken together with the failure, whose head time limit
// (a second) ends it.
TEST_F(WinrelayConnections, AFailedAcceptIsNotTriedAgainBeforeThePauseEnds) {
    ASSERT_TRUE(relay.start({"--accept-pause", "600000", "--head-time-limit", "1000"}));
    // One request served first, and its connection gone: a build with the sanitizers checks each type the
    // first time it meets it, with a pipe, which it could not open once the descriptors are squeezed.
    ASSERT_EQ(ask("127.0.0.3"), "HTTP/1.1 200 OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return counts().at("open") == 0; }, 60000));
    // Held still while the connections wait, so that one is taken and the next fails in one go.
    const auto pid = static_cast<pid_t>(relay.processId());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    squeezeDescriptors(1);
    for (int i = 0; i < 4; ++i) open("127.0.0.2");
    ASSERT_TRUE(allUp());  // in the backlog: the system completes the connection
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    ASSERT_TRUE(relay.waitForLine("accept failed: ")) << relay.ended();
    // Descriptors free again: a relay that tried before the pause ended would now take the waiting
    // connections. (A build with the sanitizers also needs a few: their runtime opens a pipe to look at
    // memory.)
    squeezeDescriptors(4);

    // Each answer to a control line takes turns of the relay's event loop, in which a relay that does not
    // pause would find the waiting connections and fail again.
    const auto first = counts();
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedByTheRelay() == 1; }, 60000)) << "the head time limit ended it";
    std::map<std::string, long> last;
    for (int i = 0; i < 3; ++i) last = counts();
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(first.at("accept-failures"), 1);
    EXPECT_EQ(last.at("accept-failures"), 1);
    EXPECT_EQ(last.at("accept-calls"), first.at("accept-calls"));
    EXPECT_EQ(last.at("accepted"), 2);
    EXPECT_EQ(last.at("timed-out"), 1);
}

// A moment without descriptors lowers the ceilings; once descriptors are free again they come back to those
// the relay started with, and a Mac's connections, all at once from one address, are all served.
TEST_F(WinrelayConnections, CeilingsLoweredByAShortageComeBackOnceDescriptorsAreFree) {
    ASSERT_TRUE(relay.start());
    const auto started = limits();
    ASSERT_FALSE(started.empty());
    const rlim_t ordinary = squeezeDescriptors(12);
    for (int i = 0; i < 30; ++i) open("127.0.0.2");
    ASSERT_TRUE(allUp());
    ASSERT_TRUE(relay.waitForLine("connection limit lowered to "));
    int loweredTo = 0;
    for (const QString& line : relay.lines())
        if (line.startsWith("connection limit lowered to ")) loweredTo = line.section(' ', -1).toInt();
    EXPECT_LT(loweredTo, 6) << "a Mac's six connections would fit";

    setDescriptorLimit(ordinary);
    closeAll();
    const qsizetype from = relay.lines().size();
    const std::vector<std::string> mac = askAtOnce("127.0.0.3", 6);
    EXPECT_EQ(mac, std::vector<std::string>(6, "HTTP/1.1 200 OK"));
    const auto raised = relay.waitForLine("connection limit raised to ", from);
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->section(' ', -1).toLong(), started.at("connections"));
}

// Descriptors that come back only in part raise the ceilings only as far as leaves the margin free: a flood
// then meets the ceiling, where the oldest silent connection makes room, never a full descriptor table, and
// a Mac is still served.
TEST_F(WinrelayConnections, CeilingsComeBackOnlyAsFarAsTheDescriptorsThatCameBack) {
    ASSERT_TRUE(relay.start());
    const auto started = limits();
    ASSERT_FALSE(started.empty());
    squeezeDescriptors(12);
    for (int i = 0; i < 30; ++i) open("127.0.0.2");
    ASSERT_TRUE(allUp());
    ASSERT_TRUE(relay.waitForLine("connection limit lowered to "));
    closeAll();
    std::map<std::string, long> closed;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        closed = counts();
        return !closed.empty() && closed.at("open") == 0;
    }, 60000));

    // Forty descriptors come back, far fewer than the ceilings the relay started with need.
    squeezeDescriptors(40);
    const qsizetype from = relay.lines().size();
    for (int i = 0; i < 60; ++i) open(QStringLiteral("127.0.0.%1").arg(2 + i % 4));
    ASSERT_TRUE(allUp());
    EXPECT_EQ(ask("127.0.0.9"), "HTTP/1.1 200 OK");

    const auto raised = relay.waitForLine("connection limit raised to ", from);
    ASSERT_TRUE(raised);
    const long ceiling = raised->section(' ', -1).toLong();
    EXPECT_LE(ceiling, 40 - 8) << "the margin is kept";
    EXPECT_LT(ceiling, started.at("connections"));
    const auto c = counts();
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.at("accept-failures"), closed.at("accept-failures")) << "the flood met the ceiling, not a full descriptor table";
    EXPECT_LE(c.at("open"), ceiling);
}

TEST_F(WinrelayConnections, OneAddressPastItsCeilingIsClosedAndAnotherStillConnects) {
    ASSERT_TRUE(relay.start({"--max-per-address", "5", "--head-time-limit", "30000"}));
    for (int i = 0; i < 8; ++i) open("127.0.0.2");
    ASSERT_TRUE(allUp());
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedByTheRelay() == 3; }, 15000)) << closedByTheRelay();

    EXPECT_EQ(ask("127.0.0.3"), "HTTP/1.1 200 OK");
    const auto c = counts();
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.at("refused"), 3);
    EXPECT_EQ(c.at("open"), 5) << "the first five are held";
    EXPECT_EQ(closedByTheRelay(), 3);
}

TEST_F(WinrelayConnections, AnUnfinishedHeadEndsTheConnectionWhileABodyMayTakeLonger) {
    ASSERT_TRUE(relay.start({"--pair-code", "246810", "--head-time-limit", "1000"}));
    // The relay is held still while this connection sends its head, so the head is already waiting when the
    // relay takes the connection, however slowly this test runs.
    const auto pid = static_cast<pid_t>(relay.processId());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    QTcpSocket* body = open("127.0.0.2", "POST /pair/start HTTP/1.1\r\nContent-Length: 17\r\n\r\n{\"macPub\":");
    ASSERT_TRUE(allUp());
    ASSERT_TRUE(QTest::qWaitFor([&] { return body->bytesToWrite() == 0; }, 15000));
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    QTcpSocket* head = open("127.0.0.2");
    ASSERT_TRUE(allUp());
    ASSERT_TRUE(QTest::qWaitFor([&] { return head->state() == QAbstractSocket::UnconnectedState; }, 15000));

    // Its head came in time: the rest of its body still may.
    ASSERT_EQ(body->state(), QAbstractSocket::ConnectedState);
    body->write("\"BAA=\"}");
    QByteArray reply;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        reply += body->readAll();
        return reply.contains("\r\n") || body->state() == QAbstractSocket::UnconnectedState;
    }, 15000));
    EXPECT_EQ(reply.left(reply.indexOf("\r\n")), "HTTP/1.1 400 Bad Request") << "the body was read";
    EXPECT_EQ(counts().at("timed-out"), 1);
}

}  // namespace
