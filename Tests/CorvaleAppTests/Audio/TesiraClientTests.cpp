// The Tesira client against the fake server: negotiation, the welcome line and its fall-back, discovery,
// polling, one command in flight with its time-out, late replies, sets and preset recalls, with every
// wait of the client on timers the test moves.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <clocale>
#include <memory>

#include "Audio/TesiraClient.h"
#include "Support/ManualTimers.h"
#include "Tesira/FakeTesira.h"

namespace TesiraClientTests {

using namespace std::chrono_literals;
using Kind = TesiraClient::Status::Kind;

namespace {

class TesiraClientTest : public ::testing::Test {
protected:
    std::unique_ptr<TesiraClient> makeClient() {
        TesiraClient::Options options;
        options.timers = timers;
        return std::make_unique<TesiraClient>(options);
    }
    // Connects and waits until discovery has ended and the block it selected has been read.
    std::unique_ptr<TesiraClient> discovered() {
        auto c = makeClient();
        QSignalSpy probing(c.get(), &TesiraClient::probingChanged);
        c->connectTo(fake.host());
        EXPECT_TRUE(QTest::qWaitFor([&] { return probing.count() >= 2; }));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const Tesira::Block* b = c->selected() ? c->block(*c->selected()) : nullptr;
            if (!b) return true;
            return (!b->hasLevel || int(b->levels.size()) == b->channels) &&
                   (!b->hasMute || int(b->mutes.size()) == b->channels);
        }));
        return c;
    }
    bool received(const QString& line, int count = 1) const {
        return QTest::qWaitFor([&] { return fake.commands().count(line) >= count; });
    }
    // Asks and waits for the answer (or for its absence).
    static std::optional<Tesira::Reply> ask(TesiraClient& c, const std::string& command,
                                            const std::function<void()>& meanwhile = {}) {
        bool done = false;
        std::optional<Tesira::Reply> answer;
        c.ask(command, [&](std::optional<Tesira::Reply> reply) {
            answer = std::move(reply);
            done = true;
        });
        if (meanwhile) meanwhile();
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; })) << command;
        return answer;
    }

    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    FakeTesira fake;
};

const Tesira::Reply okEmpty = Tesira::Reply::ok("");

QStringList discoveryLines() {
    return {"SESSION get aliases",
            "\"Level1\" get numChannels",
            "\"Level1\" get level 1",
            "\"Level1\" get mute 1",
            "\"Level1\" get minLevel 1",
            "\"Level1\" get maxLevel 1",
            "\"Mute 2\" get numChannels",
            "\"Mute 2\" get level 1",
            "\"Mute 2\" get mute 1"};
}

}  // namespace

TEST_F(TesiraClientTest, RefusesTheOptionsFindsTheBlocksAndReadsTheFirst) {
    // Plain; with echoed commands, publish lines and every reply cut in two writes; and LF line ends.
    for (const int variant : {0, 1, 2}) {
        SCOPED_TRACE(variant);
        FakeTesira server;
        server.knobs.echo = server.knobs.publish = server.knobs.split = variant == 1;
        if (variant == 2) server.knobs.lineEnd = "\n";
        server.block("Level1")->levels = {{1, -3.5}, {2, 6.0}};
        server.block("Level1")->mutes = {{2, true}};
        server.block("Level1")->minLevel = -60.0;
        auto c = makeClient();
        QSignalSpy statuses(c.get(), &TesiraClient::statusChanged);
        c->connectTo(server.host());
        EXPECT_EQ(c->status().kind, Kind::connecting);
        EXPECT_EQ(c->host(), server.host());
        ASSERT_TRUE(QTest::qWaitFor([&] { return c->blocks().size() == 2 && !c->probing(); }));
        EXPECT_EQ(c->status().kind, Kind::connected);  // the welcome line, without any timer
        EXPECT_EQ(statuses.count(), 2);

        // Every proposal refused: DO ECHO with WONT ECHO, WILL SUPPRESS-GO-AHEAD with DONT.
        EXPECT_TRUE(server.bytes().startsWith(QByteArray::fromHex("fffc01fffe03")));
        EXPECT_EQ(c->aliases(), (std::vector<std::string>{"Level1", "Mute 2"}));
        EXPECT_EQ(server.commands().mid(0, 9), discoveryLines());

        Tesira::Block level("Level1", 2, true, true);
        level.minLevel = -60.0;
        Tesira::Block mute("Mute 2", 1, false, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return c->block("Level1")->mutes.size() == 2; }));
        EXPECT_EQ(c->selected(), "Level1");
        level.levels = {{1, -3.5}, {2, 6.0}};
        level.mutes = {{1, false}, {2, true}};
        EXPECT_EQ(c->blocks(), (std::vector<Tesira::Block>{level, mute}));
        EXPECT_EQ(server.commands().mid(9), (QStringList{"\"Level1\" get level 1", "\"Level1\" get mute 1",
                                                          "\"Level1\" get level 2", "\"Level1\" get mute 2"}));
        EXPECT_FALSE(c->lastResult());
        c->disconnect();
        EXPECT_EQ(c->status().kind, Kind::idle);
    }
}

TEST_F(TesiraClientTest, DeclaresTheLinkOpenOnceByTheWelcomeOrAfterTheFallBack) {
    // No welcome line: open 1.5 s after the connection is up, not before.
    fake.knobs.welcome = false;
    auto c = makeClient();
    c->connectTo(fake.host());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.connections() == 1 && c->hasConnection() && timers->pending() >= 2; }));
    timers->advance(1499ms);
    EXPECT_EQ(c->status().kind, Kind::connecting);
    timers->advance(1ms);
    EXPECT_EQ(c->status().kind, Kind::connected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->blocks().size() == 2 && !c->probing(); }));
    // A welcome line after that changes nothing.
    fake.sendRaw("Welcome to the Tesira Text Protocol Server...\r\n");
    EXPECT_EQ(ask(*c, "SESSION get aliases")->kind, Tesira::Reply::Kind::ok);
    EXPECT_EQ(fake.commands().count("SESSION get aliases"), 2);

    // With a welcome line: open at once, and the fall-back does nothing more; nor does a second welcome.
    FakeTesira welcoming;
    auto d = makeClient();
    d->connectTo(welcoming.host());
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->blocks().size() == 2 && !d->probing(); }));
    welcoming.sendRaw("Welcome to the Tesira Text Protocol Server...\r\n");
    timers->advance(1500ms);
    EXPECT_EQ(ask(*d, "SESSION get aliases")->kind, Tesira::Reply::Kind::ok);
    EXPECT_EQ(welcoming.commands().count("SESSION get aliases"), 2);
}

TEST_F(TesiraClientTest, ReportsFailuresAndTheEndOfTheStream) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString closed = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    auto c = makeClient();
    c->connectTo(closed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->status().kind == Kind::failed; }));
    EXPECT_TRUE(c->status().message.startsWith(closed + ": ")) << c->status().message.toStdString();
    EXPECT_GT(c->status().message.size(), closed.size() + 2);
    EXPECT_FALSE(c->hasConnection());
    EXPECT_FALSE(ask(*c, "SESSION get aliases"));  // no connection: no reply

    c->connectTo(fake.host());
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->blocks().size() == 2 && c->block("Level1")->mutes.size() == 2; }));
    // The last line and the end of the stream in one go: the line first.
    fake.knobs.silent = true;
    bool answered = false;
    std::optional<Tesira::Reply> late;
    c->ask("Last get level 1", [&](std::optional<Tesira::Reply> reply) {
        late = reply;
        answered = true;
    });
    ASSERT_TRUE(received("Last get level 1"));
    fake.sendRaw("+OK \"value\":1.000000\r\n");
    fake.hangUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->status().kind == Kind::failed; }));
    EXPECT_EQ(c->status().message, "Connection closed.");
    EXPECT_TRUE(answered);
    EXPECT_EQ(late, Tesira::Reply::ok("\"value\":1.000000"));
    EXPECT_EQ(c->blocks().size(), 2u);
}

TEST_F(TesiraClientTest, JoinsSplitLinesAndPairsRepliesInOrder) {
    auto c = discovered();
    fake.knobs.silent = true;
    // Three commands queued: one in flight at a time.
    std::vector<std::optional<Tesira::Reply>> answers;
    for (const char* command : {"A get level 1", "B get level 1", "C get level 1"})
        c->ask(command, [&](std::optional<Tesira::Reply> reply) { answers.push_back(reply); });
    ASSERT_TRUE(received("A get level 1"));
    EXPECT_FALSE(fake.commands().contains("B get level 1"));
    // A reply in two writes, its CR at the end of one read and its LF at the start of the next (an empty
    // line, which is dropped), then two replies in one read.
    fake.sendRaw("+OK \"val");
    fake.sendRaw("ue\":1\r");
    // B goes out only once A has its answer.
    ASSERT_TRUE(received("B get level 1"));
    EXPECT_EQ(answers.size(), 1u);
    fake.sendRaw("\n-ERR   no such block \r\n+OK\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers[0], Tesira::Reply::ok("\"value\":1"));
    EXPECT_EQ(answers[1], Tesira::Reply::error("no such block"));
    EXPECT_EQ(answers[2], okEmpty);
}

TEST_F(TesiraClientTest, ALineBeyondTheLimitIsDroppedAndTheStreamGoesOn) {
    auto c = discovered();
    fake.knobs.silent = true;
    std::optional<Tesira::Reply> answer;
    bool done = false;
    c->ask("Big get level 1", [&](std::optional<Tesira::Reply> reply) {
        answer = reply;
        done = true;
    });
    ASSERT_TRUE(received("Big get level 1"));
    // 32 MiB without a line break, ending in what would read as a reply.
    const QByteArray block(1024 * 1024, '+');
    for (int i = 0; i < 32; ++i) fake.sendRaw(block);
    fake.sendRaw("OK \"value\":7\r\n");
    fake.sendRaw("+OK \"value\":-4.5\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    EXPECT_EQ(answer, Tesira::Reply::ok("\"value\":-4.5"));
}

TEST_F(TesiraClientTest, ACommandWithoutAnswerTimesOutAndItsLateReplyIsDropped) {
    fake.blocks.push_back({"Solo", 2, true, false, -100.0, 12.0, {}, {}, {}, {}, {}});
    auto c = discovered();
    const QString first = "\"Solo\" get level 1", second = "\"Solo\" get level 2";
    fake.knobs.hold = [&](const QString& line) { return line == first; };
    std::vector<std::optional<Tesira::Reply>> answers;
    c->ask(first.toStdString(), [&](std::optional<Tesira::Reply> reply) { answers.push_back(reply); });
    c->ask(second.toStdString(), [&](std::optional<Tesira::Reply> reply) { answers.push_back(reply); });
    ASSERT_TRUE(received(first, 2));
    timers->advance(2999ms);
    EXPECT_TRUE(answers.empty());
    timers->advance(1ms);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);
    // The next command waits for the late reply, which is dropped, and then gets its own: were it sent
    // at once, the late reply (level 1) would be taken as its answer.
    EXPECT_EQ(fake.commands().count(second), 0);
    fake.block("Solo")->levels = {{1, -1.0}, {2, -2.0}};
    fake.knobs.hold = nullptr;
    fake.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[1], Tesira::Reply::ok("\"value\":-2.000000"));

    // A late reply that never comes: the queue goes on after the settling wait.
    fake.knobs.ignore = [](const QString& line) { return line == "lost"; };
    answers.clear();
    c->ask("lost", [&](std::optional<Tesira::Reply> reply) { answers.push_back(reply); });
    c->ask(first.toStdString(), [&](std::optional<Tesira::Reply> reply) { answers.push_back(reply); });
    ASSERT_TRUE(received("lost"));
    timers->advance(3000ms);
    ASSERT_EQ(answers.size(), 1u);
    timers->advance(2999ms);
    EXPECT_EQ(fake.commands().count(first), 2);
    timers->advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[1], Tesira::Reply::ok("\"value\":-1.000000"));
}

TEST_F(TesiraClientTest, AnEarlierTimeOutNeverEndsALaterIdenticalCommand) {
    // The poll repeats the same line; the time-out of the first one falls due while the second is in flight.
    fake.blocks = {{"Mix", 1, true, false, -100.0, 12.0, {{1, -1.0}}, {}, {}, {}, {}}};
    auto c = discovered();
    const QString line = "\"Mix\" get level 1";
    const int before = int(fake.commands().count(line));
    fake.knobs.hold = [](const QString&) { return true; };
    timers->advance(1000ms);  // the poll: sent at 0
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.held() == 1; }));
    timers->advance(1500ms);
    fake.block("Mix")->levels[1] = -2.0;  // the reply is already written: -1
    fake.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->block("Mix")->levels.at(1) == -1.0 && timers->nextIn() == 1000ms; }));
    timers->advance(1000ms);  // the next poll: sent at 2.5 s
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.held() == 1; }));
    EXPECT_EQ(fake.commands().count(line), before + 2);
    timers->advance(600ms);  // 3.1 s after the first was sent
    fake.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->block("Mix")->levels.at(1) == -2.0; }));
}

TEST_F(TesiraClientTest, DiscoverySkipsWhatIsNoBlockAndKeepsTheDefaultRange) {
    fake.blocks = {
        {"Zero", 0, true, true, -100, 12, {}, {}, {}, {}, {}},
        {"Negative", 1, true, true, -100, 12, {}, {}, QByteArray("-3"), {}, {}},
        {"NaN", 1, true, true, -100, 12, {}, {}, QByteArray("nan"), {}, {}},
        {"Huge", 1, true, true, -100, 12, {}, {}, QByteArray("1e300"), {}, {}},
        {"Quoted", 1, true, true, -100, 12, {}, {}, QByteArray("\"2\""), {}, {}},
        {"Neither", 2, false, false, -100, 12, {}, {}, {}, {}, {}},
        {"Wide", 100, true, false, -100, 12, {}, {}, QByteArray("100.9"), QByteArray("-inf"), QByteArray("nan")},
        {"Flat", 1, true, false, 3, 3, {}, {}, {}, {}, {}},
        {"MuteOnly", 2, false, true, -100, 12, {}, {}, {}, {}, {}},
    };
    fake.otherAliases = {"DEVICE", "Gone"};
    auto c = discovered();
    EXPECT_EQ(c->aliases().size(), 10u);
    std::vector<std::string> found;
    for (const auto& b : c->blocks()) found.push_back(b.alias);
    EXPECT_EQ(found, (std::vector<std::string>{"Wide", "Flat", "MuteOnly"}));
    const Tesira::Block* wide = c->block("Wide");
    EXPECT_EQ(wide->channels, 64);
    EXPECT_EQ(wide->minLevel, -100.0);  // not finite: the default
    EXPECT_EQ(wide->maxLevel, 12.0);
    EXPECT_EQ(c->block("Flat")->minLevel, 3.0);
    EXPECT_EQ(c->block("Flat")->maxLevel, 3.0);
    EXPECT_FALSE(fake.commands().contains("\"MuteOnly\" get minLevel 1"));
    EXPECT_EQ(c->block("MuteOnly")->minLevel, -100.0);
    EXPECT_EQ(c->selected(), "Wide");
}

TEST_F(TesiraClientTest, DiscoveryEndsWithoutBlocksOrInstanceTags) {
    fake.blocks.clear();
    auto c = discovered();
    EXPECT_TRUE(c->aliases().empty());
    EXPECT_TRUE(c->blocks().empty());
    EXPECT_FALSE(c->selected());
    EXPECT_FALSE(c->lastResult());

    fake.knobs.aliasesRefused = true;
    auto d = discovered();
    EXPECT_EQ(d->lastResult(), "Couldn't read the instance tags.");
    EXPECT_TRUE(d->aliases().empty());
}

TEST_F(TesiraClientTest, KeepsAnExistingSelectionAndPollsOnlyWhileConnected) {
    auto c = makeClient();
    QSignalSpy probing(c.get(), &TesiraClient::probingChanged);
    c->connectTo(fake.host());
    c->setSelected("Mute 2");  // nothing to read yet
    ASSERT_TRUE(QTest::qWaitFor([&] { return probing.count() >= 2; }));
    EXPECT_EQ(c->selected(), "Mute 2");
    const QString mute = "\"Mute 2\" get mute 1";
    EXPECT_EQ(fake.commands().count(mute), 1);
    // The poll reads the selection a second after it started, then a second after each refresh ends.
    timers->advance(999ms);
    EXPECT_EQ(ask(*c, "Marker"), Tesira::Reply::error("Invalid command"));
    EXPECT_EQ(fake.commands().count(mute), 1);
    timers->advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->block("Mute 2")->mutes.size() == 1; }));
    EXPECT_EQ(fake.commands().count(mute), 2);
    timers->advance(1000ms);
    ASSERT_TRUE(received(mute, 3));
    // A new selection is read at once.
    c->setSelected("Level1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->block("Level1")->mutes.size() == 2; }));
    // Disconnected: the poll stops, the blocks stay.
    c->disconnect();
    const auto total = fake.commands().size();
    EXPECT_FALSE(c->hasConnection());
    timers->advance(5000ms);
    EXPECT_EQ(fake.commands().size(), total);
    EXPECT_EQ(c->blocks().size(), 2u);
    EXPECT_EQ(c->selected(), "Level1");
}

TEST_F(TesiraClientTest, ADisconnectDuringDiscoveryAnswersTheWaitAndKeepsTheBlocks) {
    fake.knobs.hold = [](const QString& line) { return line == "\"Mute 2\" get mute 1"; };
    auto c = makeClient();
    QSignalSpy probing(c.get(), &TesiraClient::probingChanged);
    c->connectTo(fake.host());
    ASSERT_TRUE(received("\"Mute 2\" get mute 1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->blocks().size() == 1; }));
    c->disconnect();
    EXPECT_EQ(c->status().kind, Kind::idle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return probing.count() >= 2; }));
    EXPECT_FALSE(c->probing());
    EXPECT_EQ(c->blocks().size(), 1u);
    EXPECT_EQ(c->selected(), "Level1");

    // A new connection starts afresh; the old discovery adds nothing to it.
    fake.knobs.hold = nullptr;
    fake.release();
    c->connectTo(fake.host());
    EXPECT_TRUE(c->blocks().empty());
    EXPECT_FALSE(c->selected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->blocks().size() == 2 && !c->probing(); }));
}

TEST_F(TesiraClientTest, SetsStoreAtOnceAndSendOneDecimalInAnyLocale) {
    struct Case {
        double dB;
        QString sent;
    };
    const std::vector<Case> cases = {{-12.34, "-12.3"}, {-0.04, "-0.0"}, {6.25, "6.2"}, {0.0, "0.0"}, {11.96, "12.0"}};
    int round = 0;
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        if (!std::setlocale(LC_NUMERIC, locale)) continue;
        SCOPED_TRACE(locale);
        ++round;
        auto c = discovered();
        for (const auto& [dB, sent] : cases) {
            c->setLevel("Level1", 2, dB);
            EXPECT_EQ(c->block("Level1")->levels.at(2), dB);  // stored as given, before any reply
            ASSERT_TRUE(received("\"Level1\" set level 2 " + sent, round));
        }
        c->setMute("Level1", 1, true);
        EXPECT_TRUE(c->block("Level1")->mutes.at(1));
        ASSERT_TRUE(received("\"Level1\" set mute 1 true", round));
        // Not finite: nothing stored, nothing sent. A block not found is sent all the same.
        const auto sent = fake.commands().size();
        c->setLevel("Level1", 2, std::nan(""));
        EXPECT_EQ(c->block("Level1")->levels.at(2), 11.96);
        c->setLevel("Other", 1, -5.0);
        ASSERT_TRUE(received("\"Other\" set level 1 -5.0", round));
        EXPECT_EQ(fake.commands().size(), sent + 1);
        std::setlocale(LC_NUMERIC, "C");
    }
}

TEST_F(TesiraClientTest, ReportsThePresetRecall) {
    auto c = discovered();
    QSignalSpy results(c.get(), &TesiraClient::lastResultChanged);
    c->recallPreset(1001);
    ASSERT_TRUE(results.wait());
    EXPECT_EQ(c->lastResult(), "Recalled preset 1001.");
    EXPECT_EQ(fake.commands().last(), "DEVICE recallPreset 1001");
    c->recallPreset(-7);
    ASSERT_TRUE(results.wait());
    EXPECT_EQ(c->lastResult(), "Preset -7: Preset -7 not found");
    // No answer: the result stays.
    fake.knobs.silent = true;
    c->recallPreset(3);
    ASSERT_TRUE(received("DEVICE recallPreset 3"));
    timers->advance(3000ms);
    EXPECT_EQ(c->lastResult(), "Preset -7: Preset -7 not found");
    EXPECT_EQ(results.count(), 2);
}

}  // namespace TesiraClientTests
