// The line connection against a loopback listener, with the reconnection timer moved by hand.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <vector>

#include "Net/LineConnection.h"
#include "Net/StreamLink.h"
#include "Support/ManualTimers.h"

namespace LineConnectionTests {

namespace {

using Status = LineConnection::Status;
using namespace std::chrono_literals;

class LineConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* peer = server.nextPendingConnection()) peers.push_back(peer);
        });
        LineConnection::Options options;
        options.timers = timers;
        line = std::make_unique<LineConnection>(options);
        line->onLine = [this](const QString& text) { lines.push_back(text); };
        line->onStatus = [this](const Status& status) { statuses.push_back(status); };
        line->onConnected = [this] { ++connections; };
    }

    bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }
    bool connected(int count = 1) { return waitFor([&] { return connections >= count && int(peers.size()) >= count; }); }

    QTcpServer server;
    std::vector<QTcpSocket*> peers;
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::unique_ptr<LineConnection> line;
    std::vector<QString> lines;
    std::vector<Status> statuses;
    int connections = 0;
};

TEST_F(LineConnectionTest, DeliversLinesInOrderAndReconnectsAfterTheWait) {
    line->connectTo(QStringLiteral("127.0.0.1"), server.serverPort());
    ASSERT_TRUE(connected());
    EXPECT_EQ(statuses, (std::vector<Status>{Status::idle(), Status::connecting(), Status::connected()}));
    peers[0]->write("PROTOCOL PREAMBLE:\r\nVer");
    peers[0]->flush();
    ASSERT_TRUE(waitFor([&] { return lines.size() == 1; }));
    peers[0]->write("sion: 2.8\r\n\r\n\xFFok\n");
    ASSERT_TRUE(waitFor([&] { return lines.size() == 4; }));
    EXPECT_EQ(lines, (std::vector<QString>{"PROTOCOL PREAMBLE:\r", "Version: 2.8\r", "\r", QString::fromUtf8("\uFFFDok")}));

    // The peer's last data and its close arrive together: the lines come first.
    peers[0]->write("ACK\n\nhalf a line");
    peers[0]->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return statuses.back().is(Status::Kind::failed); }));
    EXPECT_EQ(lines.size(), 6u);
    EXPECT_EQ(statuses.back(), Status::failure("Connection closed by 127.0.0.1"));
    EXPECT_EQ(timers->nextIn(), LineConnection::retryDelay);

    timers->advance(LineConnection::retryDelay);
    EXPECT_EQ(statuses.back(), Status::connecting());
    ASSERT_TRUE(connected(2));
    // The half line of the lost connection is not glued to the new one's first line.
    peers[1]->write("VIDEOHUB DEVICE:\n");
    ASSERT_TRUE(waitFor([&] { return lines.size() == 7; }));
    EXPECT_EQ(lines.back(), "VIDEOHUB DEVICE:");
}

TEST_F(LineConnectionTest, DisconnectingDuringTheWaitEndsTrying) {
    line->connectTo(QStringLiteral("127.0.0.1"), server.serverPort());
    ASSERT_TRUE(connected());
    peers[0]->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return statuses.back().is(Status::Kind::failed); }));
    line->disconnect();
    EXPECT_EQ(statuses.back(), Status::idle());
    EXPECT_EQ(timers->pending(), 0u);
    timers->advance(10s);
    EXPECT_EQ(statuses.back(), Status::idle());
    EXPECT_EQ(peers.size(), 1u);
}

TEST_F(LineConnectionTest, AReplacedConnectionIsNotHeardAgain) {
    line->connectTo(QStringLiteral("127.0.0.1"), server.serverPort());
    ASSERT_TRUE(connected());
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    QTcpSocket* second = nullptr;
    QObject::connect(&other, &QTcpServer::newConnection, [&] { second = other.nextPendingConnection(); });
    statuses.clear();
    line->connectTo(QStringLiteral("127.0.0.1"), other.serverPort());
    EXPECT_EQ(statuses, (std::vector<Status>{Status::idle(), Status::connecting()}));
    ASSERT_TRUE(waitFor([&] { return second && connections == 2; }));
    // The first peer talks and hangs up: nothing of it reaches the owner.
    peers[0]->write("stale\n");
    peers[0]->disconnectFromHost();
    second->write("fresh\n");
    ASSERT_TRUE(waitFor([&] { return !lines.empty(); }));
    EXPECT_EQ(lines, (std::vector<QString>{"fresh"}));
    EXPECT_EQ(statuses.back(), Status::connected());
    EXPECT_EQ(line->port(), other.serverPort());
}

TEST_F(LineConnectionTest, WritesOnlyOverAConnection) {
    line->send(QStringLiteral("dropped\n"));  // before any connection
    line->connectTo(QStringLiteral("127.0.0.1"), server.serverPort());
    line->send(QStringLiteral("PING:\n\n"));  // while connecting: held until the connection is ready
    ASSERT_TRUE(connected());
    ASSERT_TRUE(waitFor([&] { return peers[0]->bytesAvailable() >= 7; }));
    EXPECT_EQ(peers[0]->readAll(), "PING:\n\n");
    peers[0]->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return statuses.back().is(Status::Kind::failed); }));
    line->send(QStringLiteral("lost\n"));  // after the loss: nowhere to go, nothing reported
    EXPECT_TRUE(statuses.back().is(Status::Kind::failed));
}

TEST_F(LineConnectionTest, ARefusedConnectionNamesHostAndPortAndRetries) {
    quint16 closed = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed = probe.serverPort();
    }
    line->connectTo(QStringLiteral("127.0.0.1"), closed);
    ASSERT_TRUE(waitFor([&] { return statuses.back().is(Status::Kind::failed); }));
    const QString prefix = QStringLiteral("127.0.0.1:%1 \u2014 ").arg(closed);
    const QString message = QString::fromStdString(statuses.back().message);
    EXPECT_TRUE(message.startsWith(prefix)) << message.toStdString();
    EXPECT_GT(message.size(), prefix.size());  // the system's description follows
    timers->advance(LineConnection::retryDelay);
    EXPECT_EQ(statuses.back(), Status::connecting());
    ASSERT_TRUE(waitFor([&] { return statuses.back().is(Status::Kind::failed); }));
}

TEST_F(LineConnectionTest, AListenerWithAFullBacklogMeetsTheConnectLimit) {
    QTcpServer full;
    full.setListenBacklogSize(0);
    ASSERT_TRUE(full.listen(QHostAddress::LocalHost, 0));
    full.pauseAccepting();
    // A connection the listener never takes fills its queue; the handshakes after it go unanswered.
    std::vector<std::unique_ptr<QTcpSocket>> queued;
    for (int i = 0; i < 3; ++i) {
        queued.push_back(std::make_unique<QTcpSocket>());
        queued.back()->connectToHost(QHostAddress::LocalHost, full.serverPort());
    }
    ASSERT_TRUE(waitFor([&] { return queued.front()->state() == QAbstractSocket::ConnectedState; }));

    LineConnection::Options options;
    options.timers = timers;
    options.connectTimeout = 300ms;
    LineConnection waiting(options);
    std::vector<Status> seen;
    waiting.onStatus = [&](const Status& status) { seen.push_back(status); };
    waiting.connectTo(QStringLiteral("127.0.0.1"), full.serverPort());
    EXPECT_EQ(seen.back(), Status::connecting());
    ASSERT_TRUE(waitFor([&] { return seen.back().is(Status::Kind::failed); }));
    EXPECT_EQ(QString::fromStdString(seen.back().message),
              QStringLiteral("127.0.0.1:%1 \u2014 ").arg(full.serverPort()) + StreamLink::timedOutText);
    // It keeps trying, each attempt ending at the limit.
    timers->advance(LineConnection::retryDelay);
    EXPECT_EQ(seen.back(), Status::connecting());
    ASSERT_TRUE(waitFor([&] { return seen.back().is(Status::Kind::failed); }));
}

}  // namespace

}  // namespace LineConnectionTests
