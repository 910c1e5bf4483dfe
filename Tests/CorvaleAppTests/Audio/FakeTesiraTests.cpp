// The fake Tesira server seen from a plain socket: what it proposes first, how it answers the command
// forms of the protocol (tags quoted or bare), and its echo and publish knobs.
#include <gtest/gtest.h>

#include <QTcpSocket>
#include <QTest>

#include "Tesira/FakeTesira.h"

namespace FakeTesiraTests {

namespace {

// Reads until `count` lines (CR LF ended) have arrived after the greeting's bytes were taken.
QList<QByteArray> lines(QTcpSocket& socket, QByteArray& buffer, int count) {
    const bool arrived = QTest::qWaitFor([&] {
        buffer += socket.readAll();
        return buffer.count("\r\n") >= count;
    });
    if (!arrived) ADD_FAILURE() << "only " << buffer.count("\r\n") << " of " << count << " lines arrived";
    QList<QByteArray> out = buffer.split('\n');
    QList<QByteArray> trimmed;
    for (int i = 0; i < count && i < out.size(); ++i) trimmed << out[i].chopped(out[i].endsWith('\r') ? 1 : 0);
    buffer.clear();
    for (int i = count; i < out.size(); ++i) buffer += out[i] + (i + 1 < out.size() ? "\n" : "");
    return trimmed;
}

}  // namespace

TEST(FakeTesira, NegotiatesWelcomesAndAnswersEachCommandForm) {
    FakeTesira fake;
    fake.block("Level1")->levels[2] = -12.5;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, fake.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    QByteArray buffer;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        buffer += socket.readAll();
        return buffer.contains("\r\n");
    }));
    EXPECT_TRUE(buffer.startsWith(QByteArray::fromHex("fffd01fffb03")));
    EXPECT_TRUE(buffer.mid(6).startsWith("Welcome to the Tesira Text Protocol Server..."));
    buffer.clear();

    // Refusals and a subnegotiation are taken out of the command text.
    socket.write(QByteArray::fromHex("fffc01fffe03") + "SESSION get aliases\r\n");
    socket.write(QByteArray::fromHex("fffa1801fff0") + "Level1 get level 2\n");
    socket.write("\"Level1\" set mute 1 true\r\n\"Level1\" get mute 1\r\n\"Mute 2\" get level 1\r\n");
    socket.write("DEVICE recallPreset 1001\r\nDEVICE recallPreset 5\r\nnonsense\r\n");
    const auto got = lines(socket, buffer, 8);
    EXPECT_EQ(got, (QList<QByteArray>{"+OK \"list\":[\"Level1\" \"Mute 2\" \"DEVICE\"]", "+OK \"value\":-12.500000", "+OK",
                                     "+OK \"value\":true",
                                     "-ERR address not found: {\"deviceId\":0 \"classCode\":0 \"instanceNum\":0}",
                                     "+OK", "-ERR Preset 5 not found", "-ERR Invalid command"}));
    EXPECT_EQ(fake.commands().first(), "SESSION get aliases");
    EXPECT_EQ(fake.commands().at(1), "Level1 get level 2");
    EXPECT_TRUE(fake.block("Level1")->mutes.at(1));

    // Echo and publish lines come before the reply.
    fake.knobs.echo = fake.knobs.publish = true;
    socket.write("\"Level1\" get numChannels\r\n");
    EXPECT_EQ(lines(socket, buffer, 3), (QList<QByteArray>{"\"Level1\" get numChannels",
                                                           "! \"publishToken\":\"MyLevel\" \"value\":-20.000000",
                                                           "+OK \"value\":2"}));
}

}  // namespace FakeTesiraTests
