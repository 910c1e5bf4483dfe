// The projector client against fake PJLink projectors: greetings and the password prefix, one command in
// flight, read-backs and polls without duplicates, reply time-outs, refusals, closes and reconnects, and
// projectors that close every connection after a few answers.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <vector>

#include "Displays/DisplaysTestSupport.h"
#include "Platform/DevicePassword.h"

namespace ProjectorClientTests {

namespace {

using Kind = ProjectorClient::Status::Kind;

const QStringList opening{"NAME ?", "INF1 ?", "INF2 ?", "INST ?", "POWR ?", "INPT ?", "AVMT ?", "ERST ?", "LAMP ?"};

class ProjectorClientTest : public DisplaysTest {
protected:
    std::unique_ptr<ProjectorClient> client(FakeProjector& fake) {
        return std::make_unique<ProjectorClient>(fake.address(), projectorOptions(fake));
    }

    // Started, greeted and through its opening queries.
    std::unique_ptr<ProjectorClient> settled(FakeProjector& fake) {
        auto c = client(fake);
        c->start();
        EXPECT_TRUE(eventually([&] { return fake.commands().size() == opening.size() && c->queue().empty() && !c->awaitingReply(); }));
        return c;
    }

    // Connected, with `commands` sent in all and every answer in.
    static bool drained(const ProjectorClient& c, const FakeProjector& fake, qsizetype commands) {
        return c.status().kind == Kind::connected && fake.commands().size() == commands && c.queue().empty() &&
               !c.awaitingReply();
    }

    void storePassword(const QString& host, const std::string& password) {
        keychain->store(DeviceSecret::projectors, host.toStdString(), DeviceSecret::label(host.toStdString()), password);
    }
};

TEST_F(ProjectorClientTest, AnOpenProjectorIsReadCommandByCommand) {
    FakeProjector fake;
    fake.power = 1;
    auto c = client(fake);
    c->start();
    ASSERT_TRUE(eventually([&] { return fake.commands().size() == 1; }));
    EXPECT_EQ(fake.received().front().bytes, "%1NAME ?\r");
    ASSERT_TRUE(eventually([&] { return fake.commands().size() == opening.size(); }));
    EXPECT_EQ(fake.commands(), opening);
    // One command per message: each waited for the reply before it.
    EXPECT_EQ(fake.received().size(), std::size_t(opening.size()));
    ASSERT_TRUE(eventually([&] { return c->state().lampHours == std::vector<long long>{1200}; }));
    const auto& state = c->state();
    EXPECT_EQ(c->status().kind, Kind::connected);
    EXPECT_EQ(state.name, "Hall A");
    EXPECT_EQ(state.manufacturer, "Alpha");
    EXPECT_EQ(state.product, "PX-100");
    EXPECT_EQ(state.inputs, (std::vector<std::string>{"11", "31", "32"}));
    EXPECT_EQ(state.input, "31");
    EXPECT_EQ(state.power, PJLink::Power::on);
    EXPECT_EQ(state.videoMuted, false);
    EXPECT_EQ(state.errors->problems().size(), 0u);
}

TEST_F(ProjectorClientTest, ASecuredProjectorGetsThePrefixBeforeTheFirstCommandOnly) {
    // The worked example of the PJLink protocol document: random 498e4a67, password JBMIAProjectorLink.
    FakeProjector fake;
    fake.knobs.password = QStringLiteral("JBMIAProjectorLink");
    storePassword(fake.address(), "JBMIAProjectorLink");
    auto c = client(fake);
    c->start();
    ASSERT_TRUE(eventually([&] { return fake.received().size() >= 2; }));
    EXPECT_EQ(fake.received()[0].bytes, "5d8409bc1c3fa39749434aa3a5c38682%1NAME ?\r");
    EXPECT_EQ(fake.received()[1].bytes, "%1INF1 ?\r");
    ASSERT_TRUE(eventually([&] { return fake.commands() == opening; }));
    EXPECT_EQ(c->status().kind, Kind::connected);
}

TEST_F(ProjectorClientTest, WithoutAStoredPasswordNothingIsSentAndNothingRetried) {
    FakeProjector fake;
    fake.knobs.password = QStringLiteral("secret");
    auto c = client(fake);
    c->start();
    ASSERT_TRUE(eventually([&] { return c->status().kind == Kind::needsPassword; }));
    EXPECT_TRUE(c->hasConnection());  // left open
    fake.closeConnections();
    ASSERT_TRUE(eventually([&] { return !c->hasConnection(); }));
    EXPECT_EQ(c->status().kind, Kind::needsPassword);
    timers->advance(Ms(30000));
    EXPECT_EQ(fake.connections(), 1);
    EXPECT_TRUE(fake.received().empty());
    EXPECT_TRUE(c->queue().empty());  // polls add nothing while a password is needed

    // "Log In" stores the password under the host, with the label, and connects with it.
    c->setPassword("secret");
    ASSERT_TRUE(eventually([&] { return fake.commands() == opening; }));
    EXPECT_EQ(c->status().kind, Kind::connected);
    EXPECT_EQ(keychain->items(), (std::vector<MemoryKeychainBackend::StoredItem>{
                                     {DeviceSecret::projectors, fake.address().toStdString(),
                                      "Vantrel \u2014 " + fake.address().toStdString(), "secret"}}));
}

TEST_F(ProjectorClientTest, ARefusedPasswordNeedsANewOne) {
    FakeProjector fake;
    fake.knobs.password = QStringLiteral("right");
    storePassword(fake.address(), "wrong");
    auto c = client(fake);
    c->start();
    ASSERT_TRUE(eventually([&] { return c->status().kind == Kind::needsPassword; }));
    EXPECT_FALSE(c->hasConnection());
    timers->advance(Ms(30000));
    EXPECT_EQ(fake.connections(), 1);
    // A greeting that refuses at once ("PJLINK ERRA") needs one too.
    FakeProjector refusing;
    refusing.knobs.greetErra = true;
    auto other = client(refusing);
    other->start();
    ASSERT_TRUE(eventually([&] { return other->status().kind == Kind::needsPassword; }));
}

TEST_F(ProjectorClientTest, ATypedPasswordLogsInWhenTheKeychainWillNotKeepIt) {
    const struct {
        const char* label;
        bool unreachable;  // else it reads, but refuses to store
    } cases[] = {{"keychain out of reach", true}, {"keychain refusing stores", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DevicePassword::forgetSession();
        FakeProjector fake;
        fake.knobs.password = QStringLiteral("proj1");
        const std::string host = fake.address().toStdString();
        keychain->insert({DeviceSecret::projectors, host, DeviceSecret::label(host), "earlier"});
        keychain->setUnreachable(c.unreachable);
        keychain->setStoresFail(!c.unreachable);
        auto projector = client(fake);
        QSignalSpy told(projector.get(), &ProjectorClient::passwordNotKeptChanged);
        projector->start();
        // No password to be had, or the earlier one, which the projector turns down.
        ASSERT_TRUE(eventually([&] { return projector->status().kind == Kind::needsPassword; }));

        projector->setPassword("proj1");
        // The projector took it: it answers every query (the one refused before goes first again).
        ASSERT_TRUE(eventually([&] { return drained(*projector, fake, opening.size()); }));
        EXPECT_EQ(projector->status().kind, Kind::connected);
        ASSERT_TRUE(eventually([&] { return told.count() == 1; }));
        EXPECT_TRUE(projector->passwordNotKept());
        // Stored over, not removed first: the refusal keeps what was saved before.
        EXPECT_EQ(keychain->stored(DeviceSecret::projectors, host), "earlier");

        // Reconnects and polls use the password they have.
        const int reads = keychain->secretReads();
        fake.closeConnections();
        ASSERT_TRUE(eventually([&] { return fake.connections() == 3 && drained(*projector, fake, opening.size()); }));
        timers->advance(Ms(5000));
        ASSERT_TRUE(eventually([&] { return drained(*projector, fake, opening.size() + 5); }));
        EXPECT_EQ(keychain->secretReads(), reads);
        EXPECT_EQ(told.count(), 1);
        keychain->setUnreachable(false);
        keychain->setStoresFail(false);
        projector->stop();
    }
}

TEST_F(ProjectorClientTest, AFailedReadIsAskedAgainAtTheNextConnectAndThenNotAgain) {
    FakeProjector fake;
    fake.knobs.password = QStringLiteral("proj1");
    storePassword(fake.address(), "proj1");
    keychain->setUnreachable(true);
    auto c = client(fake);
    c->start();
    ASSERT_TRUE(eventually([&] { return c->status().kind == Kind::needsPassword; }));
    EXPECT_EQ(keychain->secretReads(), 1);
    EXPECT_FALSE(c->passwordNotKept());  // nothing was typed

    keychain->setUnreachable(false);
    c->stop();
    c->start();
    ASSERT_TRUE(eventually([&] { return fake.commands() == opening && drained(*c, fake, opening.size()); }));
    EXPECT_EQ(keychain->secretReads(), 2);
    fake.closeConnections();
    ASSERT_TRUE(eventually([&] { return fake.connections() == 3 && drained(*c, fake, opening.size()); }));
    timers->advance(Ms(5000));
    ASSERT_TRUE(eventually([&] { return drained(*c, fake, opening.size() + 5); }));
    EXPECT_EQ(keychain->secretReads(), 2);

    // A refusal forgets it: the next connection reads again, and finds the new one stored meanwhile. (The
    // connection opened again has nothing to ask until the poll.)
    fake.knobs.password = QStringLiteral("proj2");
    storePassword(fake.address(), "proj2");
    fake.closeConnections();
    ASSERT_TRUE(eventually([&] { return fake.connections() == 4 && c->status().kind == Kind::connected; }));
    timers->advance(Ms(5000));
    ASSERT_TRUE(eventually([&] { return c->status().kind == Kind::needsPassword; }));
    c->stop();
    c->start();
    ASSERT_TRUE(eventually([&] { return c->status().kind == Kind::connected; }));
    EXPECT_EQ(keychain->secretReads(), 3);
}

TEST_F(ProjectorClientTest, SplitRepliesCRLFAndUnparseableLinesEachEndOneCommand) {
    FakeProjector fake;
    fake.knobs.silent = true;
    auto c = client(fake);
    c->start();
    ASSERT_TRUE(eventually([&] { return fake.commands().size() == 1; }));  // NAME ? in flight
    c->handleBytes("%1NA");
    c->handleBytes("ME=Hall B\r");
    EXPECT_EQ(c->state().name, "Hall B");
    ASSERT_TRUE(eventually([&] { return fake.commands().size() == 2; }));
    c->handleBytes("%1INF1=Beta\r\n");  // one line, one answer
    ASSERT_TRUE(eventually([&] { return fake.commands().size() == 3; }));
    c->handleBytes("garbage\r");  // unparseable: still the answer
    ASSERT_TRUE(eventually([&] { return fake.commands().size() == 4; }));
    c->handleBytes("\n");  // an empty line of its own
    ASSERT_TRUE(eventually([&] { return fake.commands().size() == 5; }));
    EXPECT_EQ(c->state().manufacturer, "Beta");
}

TEST_F(ProjectorClientTest, LinesBeforeTheGreetingThatAreNotAGreetingAreIgnored) {
    ProjectorClient fresh(QStringLiteral("127.0.0.1"), {timers});
    fresh.handleBytes("%1POWR=1\rhello\r");
    EXPECT_EQ(fresh.state(), PJLink::State{});
    EXPECT_EQ(fresh.status().kind, Kind::connecting);
    EXPECT_TRUE(fresh.queue().empty());
}

TEST_F(ProjectorClientTest, ALineLongerThanTheLimitIsDroppedUpToItsEnd) {
    FakeProjector fake;
    fake.knobs.silent = true;
    auto c = client(fake);
    c->start();
    ASSERT_TRUE(eventually([&] { return fake.commands().size() == 1; }));
    c->handleBytes("%1NAME=" + QByteArray(3000, 'x'));
    c->handleBytes(QByteArray(3000, 'y'));
    c->handleBytes(QByteArray(3000, 'z') + "\r%1NAME=Short\r");
    EXPECT_EQ(c->state().name, "Short");
    // The dropped line answered nothing: only the short reply released the next command.
    ASSERT_TRUE(eventually([&] { return fake.commands().size() == 2; }));
    EXPECT_EQ(fake.commands().back(), "INF1 ?");
}

TEST_F(ProjectorClientTest, AControlGoesOutAtOnceThenItsReadBackOneByOne) {
    FakeProjector fake;
    auto c = settled(fake);
    const int before = fake.commands().size();
    // The same body twice is queued twice; its read-back is queued once, behind the first.
    c->send("POWR 1");
    c->send("POWR 1");
    ASSERT_TRUE(eventually([&] { return fake.commands().size() == before + 5; }));
    EXPECT_EQ(fake.commands().mid(before), (QStringList{"POWR 1", "POWR ?", "AVMT ?", "INPT ?", "POWR 1"}));
    EXPECT_EQ(fake.received()[std::size_t(before)].bytes, "%1POWR 1\r");
    ASSERT_TRUE(eventually([&] { return c->state().power == PJLink::Power::on; }));
}

TEST_F(ProjectorClientTest, PollsAddOnlyWhatIsNotQueuedAndOnlyWhileConnected) {
    FakeProjector fake;
    auto c = settled(fake);
    const int before = fake.commands().size();
    timers->advance(Ms(5000));
    ASSERT_TRUE(eventually([&] { return fake.commands().size() == before + 5 && !c->awaitingReply(); }));
    EXPECT_EQ(fake.commands().mid(before), (QStringList{"POWR ?", "INPT ?", "AVMT ?", "ERST ?", "LAMP ?"}));

    // A silent projector: each command waits its time-out, and polls meanwhile add no second copy.
    fake.knobs.silent = true;
    timers->advance(Ms(5000));
    ASSERT_TRUE(eventually([&] { return fake.commands().size() == before + 6; }));
    EXPECT_EQ(c->queue().size(), 4u);
    timers->advance(Ms(4999));
    EXPECT_EQ(c->queue().size(), 4u);
    timers->advance(Ms(1));  // the time-out of POWR ? and the next poll
    ASSERT_TRUE(eventually([&] { return fake.commands().size() == before + 7; }));
    EXPECT_EQ(c->queue().size(), 4u);  // INPT went out, POWR came back in: still one of each
    std::set<std::string> distinct(c->queue().begin(), c->queue().end());
    EXPECT_EQ(distinct.size(), c->queue().size());
}

TEST_F(ProjectorClientTest, ARefusedConnectionFailsAndIsTriedAgainAfterADelay) {
    FakeProjector fake(ownAddress(2));
    ASSERT_TRUE(fake.listening());
    fake.refuse();
    auto c = client(fake);
    c->start();
    ASSERT_TRUE(eventually([&] { return c->status().kind == Kind::failed; }));
    EXPECT_FALSE(c->status().message.isEmpty());
    for (int attempt = 0; attempt < 5; ++attempt) {
        timers->advance(Ms(4000));
        EXPECT_EQ(c->status().kind, Kind::connecting);
        ASSERT_TRUE(eventually([&] { return c->status().kind == Kind::failed; }));
        EXPECT_TRUE(c->queue().empty());
    }
    // Finished reconnect timers are not kept: the poll loop and one reconnect at most.
    EXPECT_LE(timers->pending(), 2u);
    ASSERT_TRUE(fake.listen());
    timers->advance(Ms(4000));
    ASSERT_TRUE(eventually([&] { return c->status().kind == Kind::connected; }));
}

// The projector closing an idle connection that served commands (its own idle time-out): opened again at
// once, once in a reconnect delay. The queue follows the greeting, and what was just read is not asked
// again.
TEST_F(ProjectorClientTest, AnIdleConnectionTheProjectorClosesIsOpenedAgainAtOnceOnceADelay) {
    FakeProjector fake;
    auto c = settled(fake);
    fake.closeConnections();
    ASSERT_TRUE(eventually([&] { return fake.connections() == 2; }));
    c->send("AVMT 11");
    ASSERT_TRUE(eventually([&] { return drained(*c, fake, opening.size() + 4); }));
    EXPECT_EQ(fake.commands().mid(opening.size()), (QStringList{"AVMT 11", "POWR ?", "AVMT ?", "INPT ?"}));

    // Closed idle again within the delay: opened again once the delay has passed, still connected meanwhile.
    fake.closeConnections();
    ASSERT_TRUE(eventually([&] { return !c->hasConnection(); }));
    EXPECT_EQ(c->status().kind, Kind::connected);
    timers->advance(Ms(3999));
    EXPECT_EQ(fake.connections(), 2);
    timers->advance(Ms(1));
    ASSERT_TRUE(eventually([&] { return fake.connections() == 3 && c->status().kind == Kind::connected; }));
    // The delay has passed since the last connection opened at once: the next one that served a command
    // is opened at once again.
    c->send("POWR 1");
    ASSERT_TRUE(eventually([&] { return drained(*c, fake, opening.size() + 8); }));
    fake.closeConnections();
    ASSERT_TRUE(eventually([&] { return fake.connections() == 4 && c->status().kind == Kind::connected; }));
}

// A close with a command in flight is no idle time-out: the projector is tried again after the delay, with
// that command first, and stays connected meanwhile (its card keeps the controls). One lost on the next
// connection too is given up, as one without an answer is.
TEST_F(ProjectorClientTest, ACommandInFlightWhenTheProjectorClosesGoesFirstOnTheNextConnectionOnce) {
    FakeProjector fake;
    auto c = settled(fake);
    fake.knobs.silent = true;
    c->send("AVMT 11");
    ASSERT_TRUE(eventually([&] { return fake.commands().size() == opening.size() + 1; }));
    fake.closeConnections();
    ASSERT_TRUE(eventually([&] { return !c->hasConnection(); }));
    EXPECT_EQ(c->status().kind, Kind::connected);
    c->send("INPT 11");  // waits for the next connection
    timers->advance(Ms(3999));
    EXPECT_EQ(fake.connections(), 1);
    timers->advance(Ms(1));
    ASSERT_TRUE(eventually([&] { return fake.commands().size() == opening.size() + 2; }));
    EXPECT_EQ(fake.commands().back(), "AVMT 11");

    fake.closeConnections();  // a connection that answered nothing: said on the card
    ASSERT_TRUE(eventually([&] { return c->status().kind == Kind::failed && !c->hasConnection(); }));
    EXPECT_EQ(c->status().message, ProjectorClient::closedText);
    fake.knobs.silent = false;
    timers->advance(Ms(4000));  // the poll tick on the way makes the polled state due again
    ASSERT_TRUE(eventually([&] { return drained(*c, fake, opening.size() + 2 + 6); }));
    EXPECT_EQ(fake.commands().mid(opening.size() + 2),
              (QStringList{"POWR ?", "AVMT ?", "INPT ?", "INPT 11", "ERST ?", "LAMP ?"}));
    EXPECT_EQ(fake.connections(), 3);
}

// Projectors and port forwarders that close every connection after an answer or a few, or answer ERR3
// and close: never two connections opened at once within a reconnect delay, so at most two in any delay;
// nothing just read is asked again, a command left unanswered goes first on the next connection, and so
// the projector is still read and a power command still reaches it.
TEST_F(ProjectorClientTest, AProjectorClosingAfterAFewAnswersIsReadWithoutAReconnectLoop) {
    const struct {
        const char* name;
        int answers;
        bool err3;
    } cases[] = {
        {"one answer a connection", 1, false},
        {"three answers a connection", 3, false},
        {"ERR3 and a close", 0, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        FakeProjector fake;
        fake.knobs.answersPerConnection = test.answers;
        fake.knobs.err3AndClose = test.err3;
        std::vector<Ms> opened;  // in fake time
        QObject::connect(&fake, &FakeProjector::accepted, [&] { opened.push_back(timers->now()); });
        auto c = client(fake);
        const Ms start = timers->now();
        const auto done = [&] {
            if (!fake.commands().contains("POWR 1")) return false;
            return test.err3 || (c->state().name == "Hall A" && c->state().power == PJLink::Power::on);
        };
        c->start();
        bool sent = false;
        while (!done() && timers->now() - start < Ms(300000)) {
            // Waiting for a timer, or on a connection with nothing to ask.
            ASSERT_TRUE(eventually([&] {
                return opened.size() > 500 || !c->hasConnection() ||
                       (c->status().kind == Kind::connected && !c->awaitingReply() && c->queue().empty());
            }));
            ASSERT_LE(opened.size(), 500u);
            timers->advance(timers->nextIn());
            if (!sent && timers->now() - start >= Ms(8000) && c->hasConnection()) {
                c->send("POWR 1");
                sent = true;
            }
        }
        EXPECT_TRUE(done());
        EXPECT_LE(std::count_if(opened.begin(), opened.end(), [&](Ms at) { return at - start <= Ms(8000); }), 6);
        for (std::size_t i = 2; i < opened.size(); ++i) EXPECT_GE(opened[i] - opened[i - 2], Ms(4000)) << i;
        c->stop();
    }
}

// A projector busy with another controller, a broken firmware or a port forwarder: it closes each
// connection before it answered anything, before or just after its greeting. Each close is said on the
// card and tried again after the delay, never in a tight loop.
TEST_F(ProjectorClientTest, AProjectorThatClosesBeforeAnsweringIsTriedAgainLater) {
    const struct {
        const char* name;
        bool FakeProjector::Knobs::*knob;
    } cases[] = {
        {"closes before its greeting", &FakeProjector::Knobs::acceptAndClose},
        {"greets and closes", &FakeProjector::Knobs::greetAndClose},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        FakeProjector fake;
        fake.knobs.*test.knob = true;
        auto c = client(fake);
        QSignalSpy statuses(c.get(), &ProjectorClient::statusChanged);
        c->start();
        const auto closedOnce = [&] { return c->status().kind == Kind::failed && !c->hasConnection(); };
        ASSERT_TRUE(eventually(closedOnce));
        EXPECT_EQ(c->status().message, ProjectorClient::closedText);
        EXPECT_EQ(fake.connections(), 1);
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(fake.connections(), 1);  // no tight loop
        timers->advance(Ms(3999));
        EXPECT_EQ(fake.connections(), 1);
        timers->advance(Ms(1));
        EXPECT_EQ(c->status().kind, Kind::connecting);
        ASSERT_TRUE(eventually([&] { return fake.connections() == 2 && closedOnce(); }));
        timers->advance(Ms(3999));
        EXPECT_EQ(fake.connections(), 2);
        fake.knobs.*test.knob = false;
        timers->advance(Ms(1));
        ASSERT_TRUE(eventually([&] { return c->status().kind == Kind::connected; }));
        EXPECT_EQ(fake.connections(), 3);
    }
}

TEST_F(ProjectorClientTest, StopAndStart) {
    FakeProjector fake;
    auto c = client(fake);
    c->start();
    c->start();
    ASSERT_TRUE(eventually([&] { return c->status().kind == Kind::connected; }));
    EXPECT_EQ(fake.connections(), 1);
    const auto state = c->state();
    c->stop();
    EXPECT_EQ(c->status().kind, Kind::connected);
    EXPECT_EQ(timers->pending(), 0u);
    EXPECT_FALSE(c->hasConnection());
    c->start();
    EXPECT_EQ(timers->pending(), 1u);  // a new poll loop
    ASSERT_TRUE(eventually([&] { return fake.connections() == 2; }));
}

}  // namespace

}  // namespace ProjectorClientTests
