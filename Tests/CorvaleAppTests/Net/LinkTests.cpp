#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include "Net/DatagramLink.h"
#include "Net/StreamLink.h"
#include "Support/FixtureTLS.h"

TEST(StreamLink, ConnectsSendsAndHandsOverWhatArrives) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket* peer = nullptr;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        peer = server.nextPendingConnection();
        peer->write("hello\r\n");
    });

    StreamLink link;
    QSignalSpy states(&link, &StreamLink::stateChanged);
    QByteArray received;
    QObject::connect(&link, &StreamLink::received, [&](const QByteArray& bytes) { received += bytes; });
    EXPECT_FALSE(link.send("early"));
    link.open(QStringLiteral("127.0.0.1"), server.serverPort());
    EXPECT_EQ(link.state(), StreamLink::State::connecting);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received == "hello\r\n"; }, 5000));
    EXPECT_EQ(link.state(), StreamLink::State::connected);
    EXPECT_TRUE(link.send("ping"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer && peer->bytesAvailable() >= 4; }, 5000));
    EXPECT_EQ(peer->readAll(), "ping");

    peer->disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.state() == StreamLink::State::closed; }, 5000));
    EXPECT_TRUE(link.errorText().isEmpty());
}

TEST(StreamLink, ARefusedConnectFailsWithTheSystemsText) {
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    StreamLink link;
    link.open(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.state() == StreamLink::State::failed; }, 5000));
    EXPECT_FALSE(link.errorText().isEmpty());
}

TEST(StreamLink, ClosingWhileConnectingReportsNoFailure) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    StreamLink link;
    QSignalSpy states(&link, &StreamLink::stateChanged);
    StreamLink::Options options;
    options.connectTimeout = std::chrono::milliseconds(1);  // a time-out that, left running, comes at once
    link.open(QStringLiteral("127.0.0.1"), server.serverPort(), options);
    link.close();
    EXPECT_EQ(link.state(), StreamLink::State::closed);
    // A timer started after the link's fires after it: by then a time-out still running would have failed
    // the link, and the server has seen the attempt, if any, come and go.
    bool later = false;
    QTimer::singleShot(5, [&] { later = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return later; }, 5000));
    EXPECT_EQ(link.state(), StreamLink::State::closed);
    ASSERT_EQ(states.size(), 2);  // connecting, closed
    EXPECT_EQ(states[1][0].value<StreamLink::State>(), StreamLink::State::closed);
}

TEST(DatagramLink, ExchangesWithItsPeerAndCanIgnoreOthers) {
    DatagramLink device;
    ASSERT_TRUE(device.open(0, QHostAddress::LocalHost));
    DatagramLink stranger;
    ASSERT_TRUE(stranger.open(0, QHostAddress::LocalHost));
    DatagramLink client;
    ASSERT_TRUE(client.open(0, QHostAddress::LocalHost));
    client.setPeer(QHostAddress::LocalHost, device.localPort(), true);

    QList<QByteArray> atDevice;
    QObject::connect(&device, &DatagramLink::received,
                     [&](const QByteArray& bytes, const QHostAddress& from, quint16 port) {
                         atDevice << bytes;
                         device.sendTo("reply", from, port);
                     });
    QList<QByteArray> atClient;
    QObject::connect(&client, &DatagramLink::received,
                     [&](const QByteArray& bytes, const QHostAddress&, quint16) { atClient << bytes; });

    // The stranger's datagram is queued at the client before the device's reply is even sent, and the
    // client reads its datagrams in order: once the reply is in, the noise has been dealt with.
    stranger.sendTo("noise", QHostAddress::LocalHost, client.localPort());
    EXPECT_TRUE(client.send("hello"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !atClient.isEmpty(); }, 5000));
    EXPECT_EQ(atDevice, QList<QByteArray>{"hello"});
    EXPECT_EQ(atClient, QList<QByteArray>{"reply"});
}

TEST(DatagramLink, APortInUseIsReported) {
    DatagramLink first;
    ASSERT_TRUE(first.open(0, QHostAddress::LocalHost));
    DatagramLink second;
    EXPECT_FALSE(second.open(first.localPort(), QHostAddress::LocalHost));
    EXPECT_FALSE(second.errorText().isEmpty());
    EXPECT_FALSE(second.isOpen());
}

TEST(DatagramLink, ConnectedToOneDeviceItHearsOnlyThatDevice) {
    DatagramLink device;
    ASSERT_TRUE(device.open(0, QHostAddress::LocalHost));
    DatagramLink stranger;
    ASSERT_TRUE(stranger.open(0, QHostAddress::LocalHost));
    QObject::connect(&device, &DatagramLink::received,
                     [&](const QByteArray& bytes, const QHostAddress& from, quint16 port) { device.sendTo("re:" + bytes, from, port); });

    DatagramLink client;
    QSignalSpy ready(&client, &DatagramLink::ready);
    QList<QByteArray> atClient;
    QObject::connect(&client, &DatagramLink::received,
                     [&](const QByteArray& bytes, const QHostAddress&, quint16) { atClient << bytes; });
    client.connectTo(QStringLiteral("127.0.0.1"), device.localPort());
    EXPECT_TRUE(ready.isEmpty());  // never from inside the call
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.size() == 1; }, 5000));
    EXPECT_TRUE(client.isConnected());
    stranger.sendTo("noise", QHostAddress::LocalHost, client.localPort());
    EXPECT_TRUE(client.send("one"));
    EXPECT_TRUE(client.send("two"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return atClient.size() == 2; }, 5000));
    EXPECT_EQ(atClient, (QList<QByteArray>{"re:one", "re:two"}));

    // A new connection ends the earlier one; a close ends a connection still waiting for its turn.
    client.connectTo(QStringLiteral("127.0.0.1"), device.localPort());
    client.close();
    QCoreApplication::processEvents();  // where the connect's turn would have come
    EXPECT_EQ(ready.size(), 1);
    EXPECT_FALSE(client.isConnected());
}

TEST(DatagramLink, ARefusalFromThePeersHostFailsTheConnection) {
    DatagramLink gone;
    ASSERT_TRUE(gone.open(0, QHostAddress::LocalHost));
    const quint16 port = gone.localPort();
    gone.close();

    DatagramLink client;
    QSignalSpy ready(&client, &DatagramLink::ready);
    QSignalSpy failed(&client, &DatagramLink::failed);
    client.connectTo(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.size() == 1; }, 5000));
    // Each datagram to the closed port is refused; the first refusal read ends the connection.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        if (failed.isEmpty()) client.send("hello");
        return !failed.isEmpty();
    }, 5000));
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0][0].toString(), QStringLiteral("Connection refused"));
    EXPECT_EQ(client.errorText(), QStringLiteral("Connection refused"));
}

// A peer that sends a megabyte at once and closes, in the clear and over TLS: the client gets it a read at a
// time, none longer than 64 KB, all of it, in order, and only then the close. (The figures here are what the
// links promise, written out: a limit raised past its promise fails these tests.)
TEST(StreamLink, HandsOnAFloodAReadAtATimeWholeAndInOrderBeforeTheClose) {
    QByteArray sent(1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < sent.size(); ++i) sent[i] = char(i % 251);
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "in the clear");
        std::unique_ptr<QTcpServer> server;
        if (tls) {
            auto secure = std::make_unique<QSslServer>();
            secure->setSslConfiguration(fixtureTLS("device-a"));
            server = std::move(secure);
        } else {
            server = std::make_unique<QTcpServer>();
        }
        ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0));
        // A TLS connection is pending only once its handshake is done.
        const auto serve = [&] {
            while (QTcpSocket* peer = server->nextPendingConnection()) {
                peer->write(sent);
                peer->disconnectFromHost();  // once all is written
            }
        };
        QObject::connect(server.get(), &QTcpServer::newConnection, serve);
        QObject::connect(server.get(), &QTcpServer::pendingConnectionAvailable, serve);

        StreamLink link;
        QByteArray received;
        qsizetype largest = 0;
        qsizetype atClose = -1;
        QObject::connect(&link, &StreamLink::received, [&](const QByteArray& bytes) {
            received += bytes;
            largest = std::max(largest, bytes.size());
        });
        QObject::connect(&link, &StreamLink::stateChanged, [&](StreamLink::State state) {
            if (state == StreamLink::State::closed) atClose = received.size();
        });
        StreamLink::Options options;
        options.tls = tls;
        options.acceptTLSErrors = [](const QList<QSslError>&, const QSslCertificate&) { return true; };
        link.open(QStringLiteral("127.0.0.1"), server->serverPort(), options);
        ASSERT_TRUE(QTest::qWaitFor([&] { return link.state() == StreamLink::State::closed; }, 10000));
        EXPECT_EQ(atClose, sent.size());
        EXPECT_TRUE(received == sent);
        EXPECT_LE(largest, 64 * 1024);
    }
}

// Datagrams that wait at once are handed on a turn's worth at a time, all of them, in the order they came.
TEST(DatagramLink, HandsOnWaitingDatagramsATurnsWorthAtATimeInOrder) {
    DatagramLink device;
    ASSERT_TRUE(device.open(0, QHostAddress::LocalHost));
    DatagramLink client;
    ASSERT_TRUE(client.open(0, QHostAddress::LocalHost));
    QList<QByteArray> atClient;
    QObject::connect(&client, &DatagramLink::received,
                     [&](const QByteArray& bytes, const QHostAddress&, quint16) { atClient << bytes; });

    // Small ones: a turn takes 32.
    const int small = 101;
    QList<QByteArray> sent;
    for (int i = 0; i < small; ++i) sent << QByteArray::number(i);
    for (const QByteArray& datagram : sent) ASSERT_TRUE(device.sendTo(datagram, QHostAddress::LocalHost, client.localPort()));
    QCoreApplication::processEvents();
    EXPECT_EQ(atClient.size(), 32);
    EXPECT_TRUE(client.hasWaiting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return atClient.size() == small; }, 5000));
    EXPECT_EQ(atClient, sent);
    EXPECT_FALSE(client.hasWaiting());

    // Large ones: a turn takes no more than 64 KB, so one of these.
    atClient.clear();
    const QByteArray large(32 * 1024 + 1, 'x');
    ASSERT_TRUE(device.sendTo(large + "1", QHostAddress::LocalHost, client.localPort()));
    ASSERT_TRUE(device.sendTo(large + "2", QHostAddress::LocalHost, client.localPort()));
    QCoreApplication::processEvents();
    EXPECT_EQ(atClient.size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return atClient.size() == 2; }, 5000));
    EXPECT_EQ(atClient, (QList<QByteArray>{large + "1", large + "2"}));
}
