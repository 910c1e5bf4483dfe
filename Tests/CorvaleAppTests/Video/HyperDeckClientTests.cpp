// The HyperDeck client against the fake recorder over loopback, its poll and reconnection on timers
// moved by hand: the opening sequence, the poll, the clip refreshes on slot events, and commands.
#include <gtest/gtest.h>

#include <QTest>

#include <memory>

#include "HyperDeck/FakeHyperDeck.h"
#include "Support/ManualTimers.h"
#include "Video/HyperDeckClient.h"

namespace HyperDeckClientTests {

namespace {

using namespace std::chrono_literals;

const QStringList opening{"notify: transport: true slot: true remote: true", "device info", "transport info",
                          "slot info: slot id: 1", "slot info: slot id: 2", "clips get", "remote"};

class HyperDeckClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake = std::make_unique<FakeHyperDeck>();
        ASSERT_TRUE(fake->listen());
        LineConnection::Options options;
        options.timers = timers;
        client = std::make_unique<HyperDeckClient>(options);
    }
    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }
    bool ready() {
        return waitFor([&] {
            return client->status().is(LineStatus::Kind::connected) && client->state().clips.size() == 3 &&
                   client->state().remoteEnabled.has_value() && client->state().mediaSlots.size() == 2;
        });
    }
    int count(const QString& command) const { return static_cast<int>(fake->commands().count(command)); }

    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::unique_ptr<FakeHyperDeck> fake;
    std::unique_ptr<HyperDeckClient> client;
};

TEST_F(HyperDeckClientTest, OpensWithSevenCommandsThenPollsTheTransport) {
    fake->knobs().holdReplies = true;  // a slow deck: the sequence does not wait for answers
    client->line().connectTo(QStringLiteral("127.0.0.1"), fake->port());
    ASSERT_TRUE(waitFor([&] { return fake->commands().size() == 7; }));
    EXPECT_EQ(fake->commands(), opening);
    fake->release();
    fake->knobs().holdReplies = false;
    ASSERT_TRUE(ready());
    EXPECT_EQ(client->state().model, "HyperDeck Studio HD Plus");
    EXPECT_EQ(client->state().name, "Deck A");
    EXPECT_EQ(client->state().slotID, "1");
    EXPECT_EQ(client->state().remoteEnabled, true);

    EXPECT_EQ(timers->nextIn(), HyperDeckClient::pollInterval);
    timers->advance(HyperDeckClient::pollInterval);
    timers->advance(HyperDeckClient::pollInterval);
    ASSERT_TRUE(waitFor([&] { return count("transport info") == 3; }));
    EXPECT_EQ(count("clips get"), 1);  // answers to the poll never fetch the clips again

    client->disconnect();
    EXPECT_EQ(client->status(), LineStatus::idle());
    EXPECT_EQ(timers->pending(), 0u);
    timers->advance(5s);
    client->send("play");  // no connection: dropped
    EXPECT_EQ(count("transport info"), 3);
}

TEST_F(HyperDeckClientTest, SlotEventsFetchTheClipsAgain) {
    client->line().connectTo(QStringLiteral("127.0.0.1"), fake->port());
    ASSERT_TRUE(ready());
    fake->setStatus("play", 100);  // a 508 with the same slot: no refresh
    ASSERT_TRUE(waitFor([&] { return client->state().status == "play"; }));
    fake->selectSlot(2);           // a 502, then a 508 with another slot: one refresh each
    ASSERT_TRUE(waitFor([&] { return client->state().slotID == "2" && count("clips get") == 3; }));

    // The seam: a 508 naming a slot where there was none triggers one refresh.
    const int before = count("clips get");
    for (const char* line : {"508 transport info:", "slot id: none", "", "508 transport info:", "speed: 50", ""})
        client->handleLine(QString::fromLatin1(line));
    ASSERT_TRUE(waitFor([&] { return count("clips get") == before + 1; }));
    client->send("ping");  // a marker: every earlier command has reached the deck once this one has
    ASSERT_TRUE(waitFor([&] { return fake->commands().contains("ping"); }));
    EXPECT_EQ(count("clips get"), before + 1);
}

// A slot event while a clip list is asked for sends no second request; the list is read again once the
// answer is in.
TEST_F(HyperDeckClientTest, ASlotChangeWhileTheListIsAskedForReadsItAgainOnceTheAnswerIsIn) {
    fake->knobs().holdReplies = true;
    client->line().connectTo(QStringLiteral("127.0.0.1"), fake->port());
    ASSERT_TRUE(waitFor([&] { return fake->commands().size() == 7; }));
    for (const char* line : {"502 slot info:", "slot id: 2", "status: mounted", "", "508 transport info:", "slot id: 2", ""})
        client->handleLine(QString::fromLatin1(line));
    client->send("ping");
    ASSERT_TRUE(waitFor([&] { return fake->commands().contains("ping"); }));
    EXPECT_EQ(count("clips get"), 1);

    fake->knobs().holdReplies = false;
    fake->release();
    ASSERT_TRUE(waitFor([&] { return count("clips get") == 2; }));
    EXPECT_EQ(fake->commands().back(), "clips get");  // after the answers of the opening, the ping's too
    ASSERT_TRUE(ready());
}

// A deck that answers `clips get` with a slot notification: that is no answer, so it is not asked again
// for every one, whatever the polls bring.
TEST_F(HyperDeckClientTest, ADeckAnsweringTheClipListWithASlotEventIsAskedOnce) {
    fake->knobs().clipsAsSlotInfo = true;
    client->line().connectTo(QStringLiteral("127.0.0.1"), fake->port());
    ASSERT_TRUE(waitFor([&] { return client->state().remoteEnabled.has_value(); }));  // answered after the list
    for (int tick = 0; tick < 4; ++tick) timers->advance(HyperDeckClient::pollInterval);
    client->send("ping");
    ASSERT_TRUE(waitFor([&] { return fake->commands().contains("ping"); }));
    EXPECT_EQ(count("clips get"), 1);
    EXPECT_EQ(count("transport info"), 1 + 4);
}

TEST_F(HyperDeckClientTest, CommandsEndInOneLineFeedAndRefusalsLandInTheState) {
    client->line().connectTo(QStringLiteral("127.0.0.1"), fake->port());
    ASSERT_TRUE(ready());
    client->send(HyperDeck::playWith(true, false));
    ASSERT_TRUE(waitFor([&] { return client->state().status == "play" && client->state().loop; }));
    EXPECT_TRUE(fake->commands().contains("play: loop: true single clip: false"));

    fake->setRemoteEnabled(false);
    ASSERT_TRUE(waitFor([&] { return client->state().remoteEnabled == false; }));
    client->send(HyperDeck::stop);
    ASSERT_TRUE(waitFor([&] { return client->state().lastError == "111 remote control disabled"; }));
    EXPECT_EQ(client->state().status, "play");
}

TEST_F(HyperDeckClientTest, AReconnectionStartsAfreshWithTheWholeSequence) {
    client->line().connectTo(QStringLiteral("127.0.0.1"), fake->port());
    ASSERT_TRUE(ready());
    fake->closeClients();
    ASSERT_TRUE(waitFor([&] { return client->status().is(LineStatus::Kind::failed); }));
    EXPECT_EQ(timers->nextIn(), LineConnection::retryDelay);  // the poll is gone, the retry waits
    EXPECT_EQ(timers->pending(), 1u);
    client->handleLine(QStringLiteral("205 clips info:"));  // half a response from the old connection
    timers->advance(LineConnection::retryDelay);
    ASSERT_TRUE(waitFor([&] { return fake->commands().size() == 7 + 7; }));
    EXPECT_EQ(fake->commands().mid(7), opening);
    ASSERT_TRUE(ready());
    EXPECT_EQ(client->state().clips.size(), 3u);
}

}  // namespace

}  // namespace HyperDeckClientTests
