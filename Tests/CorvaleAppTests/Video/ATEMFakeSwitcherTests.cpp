// The ATEM client against the fake switcher over loopback: the opening, the initial state over several
// datagrams, commands and the switcher's answers, and the faults the fake's knobs bring. The client's
// clock is the test's; waits are for events.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "ATEMTestSupport.h"
#include "ATEM/FakeATEMSwitcher.h"

namespace {

using namespace ATEMTest;
using Status = ATEMClient::Status;

class ATEMFakeSwitcherTest : public ::testing::Test {
protected:
    void start(FakeATEMSwitcher::Setup setup = {}, FakeATEMSwitcher::Knobs knobs = {}) {
        fake = std::make_unique<FakeATEMSwitcher>(std::move(setup), knobs);
        ASSERT_TRUE(fake->listen(QHostAddress::LocalHost, 0));
        ATEMClient::Options options;
        options.port = fake->port();
        options.now = [this] { return now; };
        options.runTimer = false;
        client = std::make_unique<ATEMClient>(options);
        client->connect(QStringLiteral("127.0.0.1"));
    }
    bool until(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }
    bool connected() {
        return until([this] { return client->status() == Status::connected(); });
    }
    void advance(std::chrono::milliseconds by) {
        now += by;
        client->tick(now);
    }

    ATEMClient::Clock::time_point now = ATEMClient::Clock::time_point{} + 1h;
    std::unique_ptr<FakeATEMSwitcher> fake;
    std::unique_ptr<ATEMClient> client;
};

FakeATEMSwitcher::Setup studio() {
    FakeATEMSwitcher::Setup setup;
    setup.product = "ATEM 2 M/E Production Studio 4K";
    setup.mixEffects = 2;
    setup.macros = {{0, "Opener"}, {5, ""}};
    setup.blocksPerDatagram = 3;
    return setup;
}

TEST_F(ATEMFakeSwitcherTest, ReceivesTheWholeStateOverSeveralDatagramsAndAcknowledgesEachOnce) {
    start(studio());
    ASSERT_TRUE(connected());
    const ATEM::State& state = client->state();
    EXPECT_EQ(state.product, "ATEM 2 M/E Production Studio 4K");
    EXPECT_EQ(state.mixEffects, 2);
    EXPECT_EQ(state.inputs.size(), 14u);
    EXPECT_EQ(state.busSources().size(), 12u);
    EXPECT_EQ(state.program, (std::map<int, std::uint16_t>{{0, 1}, {1, 1}}));
    EXPECT_EQ(state.preview, (std::map<int, std::uint16_t>{{0, 2}, {1, 2}}));
    EXPECT_EQ(state.macros, (std::map<int, std::string>{{0, "Opener"}, {5, ""}}));
    EXPECT_TRUE(state.recordingSupported());
    EXPECT_TRUE(state.streamingSupported());
    EXPECT_FALSE(state.isStreaming());
    EXPECT_EQ(fake->hellos(), 1);
    EXPECT_GT(fake->dataSent(), 8);
    ASSERT_TRUE(until([this] { return fake->unacknowledged() == 0; }));
    for (const auto& [id, count] : fake->acks()) EXPECT_EQ(count, 1) << "packet " << id;
    EXPECT_EQ(client->session(), 0x8001);
}

TEST_F(ATEMFakeSwitcherTest, EachCommandIsAnsweredWithTheChange) {
    start(studio());
    ASSERT_TRUE(connected());
    const ATEM::State& state = client->state();
    const auto answered = [&](const ATEM::Bytes& command, const std::function<bool()>& changed) {
        const auto before = fake->commands().size();
        client->send(command);
        return until([&] { return fake->commands().size() > before && changed() && client->inFlightIDs().empty(); });
    };
    EXPECT_TRUE(answered(ATEM::program(1, 3010), [&] { return state.program.at(1) == 3010; }));
    EXPECT_TRUE(answered(ATEM::preview(0, 1000), [&] { return state.preview.at(0) == 1000; }));
    EXPECT_TRUE(answered(ATEM::cut(0), [&] { return state.program.at(0) == 1000 && state.preview.at(0) == 1; }));
    EXPECT_TRUE(answered(ATEM::fadeToBlack(1), [&] { return state.fadeToBlack.at(1); }));
    EXPECT_TRUE(answered(ATEM::runMacro(5), [&] { return state.macroRunning == 5; }));
    EXPECT_TRUE(answered(ATEM::stopMacro(), [&] { return !state.macroRunning; }));
    EXPECT_TRUE(answered(ATEM::recording(true), [&] { return state.isRecording(); }));
    EXPECT_TRUE(answered(ATEM::streaming(true), [&] { return state.isStreaming(); }));
    EXPECT_TRUE(answered(ATEM::streaming(false), [&] { return !state.isStreaming(); }));
    EXPECT_EQ(fake->commands().front().tag, "CPgI");
    EXPECT_EQ(fake->commands().front().body, QByteArray::fromHex("01000bc2"));
}

TEST_F(ATEMFakeSwitcherTest, LossDuplicatesReorderingAndTheWrapLeaveTheSameState) {
    ATEM::State clean;
    {
        start(studio());
        ASSERT_TRUE(connected());
        clean = client->state();
    }
    const struct {
        const char* name;
        int dropEvery;
        bool duplicate, reorder;
        std::uint16_t helloAnswerID;
    } cases[] = {
        {"every third datagram lost", 3, false, false, 0},
        {"every datagram twice", 0, true, false, 0},
        {"datagrams swapped in pairs", 0, false, true, 0},
        {"ids across the wrap", 0, false, false, 32760},
        {"all of it", 4, true, true, 32764},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeATEMSwitcher::Knobs knobs;
        knobs.dropEvery = c.dropEvery;
        knobs.duplicate = c.duplicate;
        knobs.reorder = c.reorder;
        knobs.helloAnswerID = c.helloAnswerID;
        knobs.resendAfter = std::chrono::milliseconds(30);
        start(studio(), knobs);
        ASSERT_TRUE(connected());
        EXPECT_EQ(client->state(), clean);
        // A command still gets through and back.
        client->send(ATEM::program(0, 3020));
        ASSERT_TRUE(until([&] { return client->state().program.at(0) == 3020; }));
    }
}

TEST_F(ATEMFakeSwitcherTest, ARetransmitRequestAndARestartedSwitcherKeepTheSessionGoing) {
    start(studio());
    ASSERT_TRUE(connected());
    fake->knobs().silent = true;  // the first sending of the command is not acknowledged
    client->send(ATEM::cut(0));
    ASSERT_TRUE(until([this] { return fake->commands().empty() && client->inFlightIDs().size() == 1; }));
    fake->knobs().silent = false;
    fake->requestRetransmit();
    ASSERT_TRUE(until([this] { return client->inFlightIDs().empty(); }));
    EXPECT_EQ(fake->commands().size(), 1u);

    fake->restart(0x9001);
    ASSERT_TRUE(until([this] { return client->session() == 0x9001; }));
    EXPECT_EQ(client->status(), Status::connected());
    client->send(ATEM::program(0, 5));
    ASSERT_TRUE(until([this] { return client->state().program.at(0) == 5; }));
}

TEST_F(ATEMFakeSwitcherTest, SilenceOpensTheSessionAgainAndASwitcherThatStaysAwayIsGivenUp) {
    start(studio());
    ASSERT_TRUE(connected());
    client->send(ATEM::program(0, 3010));
    ASSERT_TRUE(until([this] { return client->state().program.at(0) == 3010; }));
    // Nothing heard for more than 5 s on the client's clock: a new hello, the whole state again.
    advance(std::chrono::milliseconds(5001));
    EXPECT_EQ(client->status(), Status::connecting());
    EXPECT_FALSE(client->state().initComplete);
    EXPECT_EQ(client->state().program.at(0), 3010);
    ASSERT_TRUE(connected());
    EXPECT_EQ(fake->hellos(), 2);

    fake->knobs().silent = true;
    advance(std::chrono::milliseconds(5001));
    EXPECT_EQ(client->status(), Status::connecting());
    advance(std::chrono::milliseconds(4001));
    EXPECT_EQ(client->status(), Status::failed("No answer from an ATEM at 127.0.0.1 (UDP 9910)."));
    EXPECT_EQ(fake->hellos(), 2);
}

TEST_F(ATEMFakeSwitcherTest, AStateWithoutItsEndOrWithWrongLengthsIsNoAnswer) {
    for (const bool wrongLength : {false, true}) {
        SCOPED_TRACE(wrongLength ? "wrong length fields" : "no InCm");
        FakeATEMSwitcher::Knobs knobs;
        knobs.initComplete = false;
        knobs.wrongLength = wrongLength;
        start(studio(), knobs);
        if (wrongLength)
            ASSERT_TRUE(until([this] { return fake->hellos() == 1; }));
        else
            ASSERT_TRUE(until([this] { return client->state().inputs.size() == 14 && fake->unacknowledged() == 0; }));
        EXPECT_EQ(client->established(), !wrongLength);
        advance(std::chrono::milliseconds(4001));
        EXPECT_EQ(client->status(), Status::failed("No answer from an ATEM at 127.0.0.1 (UDP 9910)."));
    }
}

TEST_F(ATEMFakeSwitcherTest, AClosedPortIsARefusedConnection) {
    start(studio());
    ASSERT_TRUE(connected());
    const quint16 port = fake->port();
    fake->close();
    ATEMClient::Options options;
    options.port = port;
    options.now = [this] { return now; };
    options.runTimer = false;
    client = std::make_unique<ATEMClient>(options);
    client->connect(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(client->status().kind, Status::Kind::connecting);
    // The host answers the hello (and each resend) with a refusal, long before the client gives up.
    ASSERT_TRUE(until([this] {
        if (client->status().kind == Status::Kind::failed) return true;
        advance(std::chrono::milliseconds(10));
        return false;
    }));
    EXPECT_EQ(client->status(), Status::failed("Connection refused"));
}

// Whether this machine names 127.0.0.1 "localhost" in its hosts file. Without that line the name would be
// asked of a name server, off this machine, which no test may do.
bool localhostIsListed() {
    QFile hosts(QStringLiteral("/etc/hosts"));
    if (!hosts.open(QIODevice::ReadOnly)) return false;
    while (!hosts.atEnd()) {
        const QString line = QString::fromUtf8(hosts.readLine()).section(QLatin1Char('#'), 0, 0);
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (fields.size() > 1 && fields.front() == QStringLiteral("127.0.0.1") && fields.contains(QStringLiteral("localhost")))
            return true;
    }
    return false;
}

TEST_F(ATEMFakeSwitcherTest, AHostNameIsLookedUpFirst) {
    if (!localhostIsListed()) GTEST_SKIP() << "/etc/hosts does not name 127.0.0.1 localhost";
    fake = std::make_unique<FakeATEMSwitcher>(studio());
    ASSERT_TRUE(fake->listen(QHostAddress::LocalHost, 0));
    ATEMClient::Options options;
    options.port = fake->port();
    options.runTimer = false;
    client = std::make_unique<ATEMClient>(options);
    client->connect(QStringLiteral("localhost"));
    ASSERT_TRUE(connected());
    EXPECT_EQ(client->host(), "localhost");
}

}  // namespace
