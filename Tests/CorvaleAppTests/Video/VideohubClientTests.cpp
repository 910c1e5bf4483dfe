// The Videohub client against the fake router over loopback: the state from the opening blocks, commands
// and the router's answers, locks as each client sees them, and a fresh state after a reconnection.
#include <gtest/gtest.h>

#include <QTest>

#include <memory>

#include "Support/ManualTimers.h"
#include "Video/VideohubClient.h"
#include "Videohub/FakeVideohub.h"

namespace VideohubClientTests {

namespace {

using Videohub::Lock;

class VideohubClientTest : public ::testing::Test {
protected:
    std::unique_ptr<VideohubClient> makeClient() {
        LineConnection::Options options;
        options.timers = timers;
        return std::make_unique<VideohubClient>(options);
    }
    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }
    static bool filled(VideohubClient& client, std::size_t outputs) {
        return waitFor([&] {
            return client.status().is(LineStatus::Kind::connected) && client.state().routing.size() == outputs;
        });
    }

    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
};

TEST_F(VideohubClientTest, FillsTheStateFromTheRoutersBlocksHoweverTheyAreCut) {
    for (const FakeVideohub::Knobs knobs : {FakeVideohub::Knobs{}, FakeVideohub::Knobs{true, 7, false}}) {
        FakeVideohub fake({}, knobs);
        ASSERT_TRUE(fake.listen());
        auto client = makeClient();
        client->line().connectTo(QStringLiteral("127.0.0.1"), fake.port());
        ASSERT_TRUE(filled(*client, 8));
        const Videohub::State& state = client->state();
        EXPECT_EQ(state.model, "Blackmagic Smart Videohub 12G 40x40");
        EXPECT_EQ(state.present, "true");
        EXPECT_EQ(state.inputs().size(), 12u);
        EXPECT_EQ(state.outputs().size(), 8u);
        EXPECT_EQ(state.inputName(2), "Camera 3");
        EXPECT_EQ(state.outputName(7), "Monitor 8");
        EXPECT_EQ(state.routing.at(3), 3);
        EXPECT_EQ(state.locks.at(0), Lock::unlocked);
    }
}

TEST_F(VideohubClientTest, CommandsChangeTheStateOnlyThroughTheRoutersAnswer) {
    FakeVideohub fake;
    ASSERT_TRUE(fake.listen());
    auto client = makeClient();
    auto other = makeClient();
    client->line().connectTo(QStringLiteral("127.0.0.1"), fake.port());
    other->line().connectTo(QStringLiteral("127.0.0.1"), fake.port());
    ASSERT_TRUE(filled(*client, 8));
    ASSERT_TRUE(filled(*other, 8));

    client->line().send(QString::fromStdString(Videohub::route(2, 9)));
    EXPECT_EQ(client->state().routing.at(2), 2);  // nothing changes before the answer
    ASSERT_TRUE(waitFor([&] { return client->state().routing.at(2) == 9 && other->state().routing.at(2) == 9; }));
    EXPECT_EQ(client->state().lastReply, "ACK");

    client->line().send(QString::fromStdString(Videohub::lock(2, 'O')));
    ASSERT_TRUE(waitFor([&] { return other->state().locks.at(2) == Lock::lockedByOther; }));
    EXPECT_EQ(client->state().locks.at(2), Lock::owned);

    // The other client may not route a locked output: refused, nothing moves.
    other->line().send(QString::fromStdString(Videohub::route(2, 0)));
    ASSERT_TRUE(waitFor([&] { return other->state().lastReply == "NAK"; }));
    EXPECT_EQ(other->state().routing.at(2), 9);

    // A forced release frees it for everyone.
    other->line().send(QString::fromStdString(Videohub::lock(2, 'F')));
    ASSERT_TRUE(waitFor([&] {
        return client->state().locks.at(2) == Lock::unlocked && other->state().locks.at(2) == Lock::unlocked;
    }));

    client->line().send(QString::fromStdString(Videohub::labelOutput(4, "Stage\nleft")));
    ASSERT_TRUE(waitFor([&] { return other->state().outputName(4) == "Stage left"; }));
}

TEST_F(VideohubClientTest, AReconnectionStartsFromAnEmptyState) {
    auto fake = std::make_unique<FakeVideohub>(FakeVideohub::Setup{"Router A", "true", 4, 4, {{0, "Old label"}}, {}, {}});
    ASSERT_TRUE(fake->listen());
    const quint16 port = fake->port();
    auto client = makeClient();
    client->line().connectTo(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(filled(*client, 4));
    EXPECT_EQ(client->state().inputName(0), "Old label");

    fake.reset();  // the router goes away and another one answers on the same port
    ASSERT_TRUE(waitFor([&] { return client->status().is(LineStatus::Kind::failed); }));
    EXPECT_EQ(client->state().inputName(0), "Old label");  // kept until the next connection
    FakeVideohub::Setup setup;
    setup.model = "Router B";
    setup.inputs = 2;
    setup.outputs = 2;
    fake = std::make_unique<FakeVideohub>(setup);
    ASSERT_TRUE(fake->listen(QHostAddress::LocalHost, port));
    timers->advance(LineConnection::retryDelay);
    ASSERT_TRUE(filled(*client, 2));
    EXPECT_EQ(client->state().model, "Router B");
    EXPECT_EQ(client->state().inputName(0), "Camera 1");
    EXPECT_EQ(client->state().inputs().size(), 2u);
}

TEST_F(VideohubClientTest, HugeCountsAndEndlessBlocksDoNotGrowTheState) {
    auto client = makeClient();
    for (const char* line : {"VIDEOHUB DEVICE:", "Video inputs: 100000000", "Video outputs: 8", ""})
        client->handleLine(QString::fromLatin1(line));
    EXPECT_EQ(client->state().inputCount, 0);
    EXPECT_EQ(client->state().outputCount, 8);
    // A block whose blank line never comes is dropped past its limit; the next block still applies.
    client->handleLine(QStringLiteral("INPUT LABELS:"));
    const QString label = QStringLiteral("1 ") + QString(1022, QLatin1Char('x'));
    for (int i = 0; i < 4 * 1024 + 1; ++i) client->handleLine(label);
    for (const char* line : {"ACK", ""}) client->handleLine(QString::fromLatin1(line));
    EXPECT_EQ(client->state().lastReply, "ACK");
    EXPECT_TRUE(client->state().inputLabels.empty());
}

}  // namespace

}  // namespace VideohubClientTests
