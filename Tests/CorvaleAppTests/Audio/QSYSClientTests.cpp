// The Q-SYS client against a fake Core: the opening requests and their ids, logons, errors, the selected
// component's controls and change group, writes, the keep-alive and the change-group delay on timers the
// test moves, and a byte stream cut, merged, littered and overlong.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>

#include <cmath>
#include <limits>

#include "Audio/QSYSTestSupport.h"
#include "Platform/Defaults.h"
#include "Platform/DevicePassword.h"
#include "Platform/DeviceSecret.h"
#include "Support/ModelHarness.h"

namespace QSYSClientTests {

using namespace std::chrono_literals;
using Json = nlohmann::json;
using QStatus = QSYSClient::Status;

namespace {

class QSYSClientTest : public ModelTest {
protected:
    void TearDown() override {
        DeviceSecret::waitForPending();
        ModelTest::TearDown();
    }

    void storeLogin(const FakeQSYSCore& core, const QString& user, const std::string& password) {
        if (!user.isNull()) Defaults::set(QSYSClient::userKey(core.host()), user);
        if (!password.empty())
            keychain->store(DeviceSecret::qsys, core.host().toStdString(), DeviceSecret::label(core.host().toStdString()),
                            password);
    }

    // A request the fake answers, sent and waited for, so that every message the Core wrote before its
    // answer has been handled by the client.
    static bool roundTrip(QSYSClient& client, const FakeQSYSCore& core) {
        const std::size_t before = client.pendingReplies();
        const int sent = requestCount(core, "Component.Set");
        // Without a selection a trigger sends nothing. The Core refuses the unknown control, which sets
        // the last error.
        if (!client.selected()) return true;
        client.trigger(namedControl("load.1", "Trigger"));
        return waitForRequests(core, "Component.Set", sent + 1) &&
               QTest::qWaitFor([&] { return client.pendingReplies() <= before; });
    }

    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
};

std::vector<std::string> names(const std::vector<QSYS::Control>& controls) {
    std::vector<std::string> out;
    for (const auto& control : controls) out.push_back(control.name);
    return out;
}

}  // namespace

TEST_F(QSYSClientTest, OpensWithItsRequestsAndIdsThatAreNeverReused) {
    struct Case {
        const char* label;
        QString user;           // null: none stored
        std::string password;   // empty: none stored
        bool logon;
    };
    const Case cases[] = {
        {"user and password", "operator", "1234", true},
        {"user, no password", "operator", "", false},
        {"password, empty user", "", "1234", false},
        {"password, no user", QString(), "1234", false},
        {"nothing stored", QString(), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case is the same address: what the last one read is not known to this one.
        DevicePassword::forgetSession();
        auto core = startCore();
        Defaults::remove(QSYSClient::userKey(core->host()));
        keychain->remove(DeviceSecret::qsys, core->host().toStdString());
        storeLogin(*core, c.user, c.password);
        auto client = qsysClient(*core, timers);
        EXPECT_EQ(client->status(), QStatus::idle());
        ASSERT_TRUE(connectAndList(*client, *core));
        ASSERT_TRUE(waitForRequests(*core, "Component.GetComponents"));

        std::vector<std::pair<std::string, Json>> expected;
        std::int64_t id = 11;
        if (c.logon) expected.push_back({"Logon", id++});
        expected.push_back({"StatusGet", id++});
        expected.push_back({"Component.GetComponents", id++});
        std::vector<std::pair<std::string, Json>> sent;
        for (const auto& request : core->requests()) sent.push_back({request.method, request.id.value_or(Json())});
        EXPECT_EQ(sent, expected);
        if (c.logon) {
            EXPECT_EQ(core->requests()[0].params, (Json{{"User", "operator"}, {"Password", "1234"}}));
        }
        EXPECT_EQ(lastRequest(*core, "StatusGet").params, Json(0));
        EXPECT_EQ(lastRequest(*core, "Component.GetComponents").params, Json("vantrel"));

        // A new connection goes on from the last id.
        core->clearRequests();
        ASSERT_TRUE(connectAndList(*client, *core));
        ASSERT_TRUE(waitForRequests(*core, "Component.GetComponents"));
        EXPECT_EQ(core->requests().front().id, Json(id));
        client->disconnect();
    }
}

TEST_F(QSYSClientTest, LearnsTheEngineAndTheComponentsInOrder) {
    auto core = startCore();
    core->engineStatus() = {{"Platform", "Core 8 Flex"}, {"State", "Active"}, {"DesignName", "Theatre"}, {"IsEmulator", true}};
    auto client = qsysClient(*core, timers);
    QSignalSpy statuses(client.get(), &QSYSClient::statusChanged);
    ASSERT_TRUE(connectAndList(*client, *core));
    EXPECT_EQ(client->host(), core->host());
    EXPECT_EQ(client->engine(), (QSYS::Status{"Core 8 Flex", "Active", "Theatre", true}));
    // idle is where a new client starts: connecting, then connected.
    EXPECT_EQ(statuses.count(), 2);
    std::vector<std::string> listed;
    for (const auto& component : client->components()) listed.push_back(component.name);
    EXPECT_EQ(listed, (std::vector<std::string>{"auditorium gain", "Core Status", "Lobby Mixer", "Main Gain", "Snapshots"}));

    // A notification with params that are not an object changes nothing in the engine status and is then
    // read like any other message: here, one without an id, a change report.
    ASSERT_TRUE(selectAndLoad(*client, "Main Gain"));
    core->sendMessage({{"jsonrpc", "2.0"}, {"method", "EngineStatus"}, {"params", 5},
                       {"result", {{"Changes", {{{"Component", "Main Gain"}, {"Name", "gain"}, {"Value", -3.5}}}}}}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return findControl(*client, "gain")->value == -3.5; }));
    EXPECT_EQ(client->engine().design, "Theatre");
    // A partial push changes only what it names.
    core->sendMessage({{"jsonrpc", "2.0"}, {"method", "EngineStatus"}, {"params", {{"State", "Standby"}}}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->engine().state == "Standby"; }));
    EXPECT_EQ(client->engine().platform, "Core 8 Flex");
}

TEST_F(QSYSClientTest, ALogonDemandAsksForALoginThatIsStoredAndUsed) {
    auto core = startCore();
    core->knobs().accessControl = true;
    auto client = qsysClient(*core, timers);
    client->connectTo(core->host());
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->status() == QStatus::needsLogin(); }));
    EXPECT_FALSE(client->lastError());
    EXPECT_TRUE(client->hasConnection());

    // A wrong PIN: stored, sent, refused again.
    client->logIn("operator", "9999");
    ASSERT_TRUE(waitForRequests(*core, "Logon"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->status() == QStatus::needsLogin(); }));
    EXPECT_EQ(Defaults::stringValue(QSYSClient::userKey(core->host())), QString("operator"));
    DeviceSecret::waitForPending();
    EXPECT_EQ(keychain->stored(DeviceSecret::qsys, core->host().toStdString()), "9999");

    client->logIn("operator", "1234");
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->components().size() == core->design().size(); }));
    EXPECT_EQ(client->status(), QStatus::connected());
    EXPECT_EQ(lastRequest(*core, "Logon").params, (Json{{"User", "operator"}, {"Password", "1234"}}));

    // An empty password removes the stored one: the next connection sends no logon, and empty texts are
    // stored as they were typed.
    client->logIn("", "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->status() == QStatus::needsLogin(); }));
    EXPECT_EQ(requestCount(*core, "Logon"), 2);
    EXPECT_EQ(Defaults::stringValue(QSYSClient::userKey(core->host())), QString(""));
    DeviceSecret::waitForPending();
    EXPECT_FALSE(keychain->stored(DeviceSecret::qsys, core->host().toStdString()));
}

TEST_F(QSYSClientTest, ATypedLoginIsUsedWhenTheKeychainWillNotKeepIt) {
    const struct {
        const char* label;
        bool unreachable;  // else it reads, but refuses to store
        int firstLogons;   // the first connection logs on with the earlier PIN only when it can read it
    } cases[] = {{"keychain out of reach", true, 0}, {"keychain refusing stores", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DevicePassword::forgetSession();
        auto core = startCore();
        core->knobs().accessControl = true;
        storeLogin(*core, "operator", "earlier");
        keychain->setUnreachable(c.unreachable);
        keychain->setStoresFail(!c.unreachable);
        auto client = qsysClient(*core, timers);
        QSignalSpy told(client.get(), &QSYSClient::passwordNotKeptChanged);
        client->connectTo(core->host());
        ASSERT_TRUE(QTest::qWaitFor([&] { return client->status() == QStatus::needsLogin(); }));
        EXPECT_EQ(requestCount(*core, "Logon"), c.firstLogons);

        client->logIn("operator", "1234");
        ASSERT_TRUE(QTest::qWaitFor([&] { return client->components().size() == core->design().size(); }));
        EXPECT_EQ(lastRequest(*core, "Logon").params, (Json{{"User", "operator"}, {"Password", "1234"}}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return told.count() == 1; }));
        EXPECT_TRUE(client->passwordNotKept());
        const std::string host = core->host().toStdString();
        EXPECT_EQ(keychain->stored(DeviceSecret::qsys, host), "earlier");

        // Connecting again, and the keep-alive, use the password the client has.
        const int reads = keychain->secretReads();
        ASSERT_TRUE(connectAndList(*client, *core));
        EXPECT_EQ(requestCount(*core, "Logon"), c.firstLogons + 2);
        EXPECT_EQ(lastRequest(*core, "Logon").params, (Json{{"User", "operator"}, {"Password", "1234"}}));
        timers->advance(QSYSClient::keepAliveInterval);
        ASSERT_TRUE(waitForRequests(*core, "NoOp"));
        EXPECT_EQ(keychain->secretReads(), reads);
        EXPECT_EQ(told.count(), 1);
        keychain->setUnreachable(false);
        keychain->setStoresFail(false);
    }
}

TEST_F(QSYSClientTest, AFailedReadIsAskedAgainAtTheNextConnectAndThenNotAgain) {
    auto core = startCore();
    core->knobs().accessControl = true;
    storeLogin(*core, "operator", "1234");
    keychain->setUnreachable(true);
    auto client = qsysClient(*core, timers);
    client->connectTo(core->host());
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->status() == QStatus::needsLogin(); }));
    EXPECT_EQ(requestCount(*core, "Logon"), 0);
    EXPECT_EQ(keychain->secretReads(), 1);

    keychain->setUnreachable(false);
    for (const int logons : {1, 2}) {
        SCOPED_TRACE(logons);
        ASSERT_TRUE(connectAndList(*client, *core));
        EXPECT_EQ(requestCount(*core, "Logon"), logons);
        EXPECT_EQ(keychain->secretReads(), 2);
    }

    // A refused logon forgets it: the next connect reads again, and finds the PIN stored meanwhile.
    core->knobs().password = "4321";
    client->connectTo(core->host());
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->status() == QStatus::needsLogin(); }));
    storeLogin(*core, "operator", "4321");
    ASSERT_TRUE(connectAndList(*client, *core));
    EXPECT_EQ(lastRequest(*core, "Logon").params, (Json{{"User", "operator"}, {"Password", "4321"}}));
    EXPECT_EQ(keychain->secretReads(), 3);
}

TEST_F(QSYSClientTest, RefusalsBecomeTheLastErrorOrALoginDemand) {
    auto core = startCore();
    auto client = qsysClient(*core, timers);
    ASSERT_TRUE(connectAndList(*client, *core));
    ASSERT_TRUE(selectAndLoad(*client, "Main Gain"));

    // The Core's own refusal of a write names the request.
    client->set(namedControl("no such control", "Float"), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->lastError().has_value(); }));
    EXPECT_EQ(*client->lastError(), "Component.Set: Unknown control name");

    struct Case {
        const char* label;
        Json error;
        bool pendingID;  // the refusal answers the write sent just before
        std::optional<std::string> lastError;
        bool login;
    };
    const Case cases[] = {
        {"no text message", {{"code", 3}}, true, "Component.Set: error", false},
        {"a message that is not text", {{"code", 3}, {"message", 12}}, true, "Component.Set: error", false},
        {"an id not pending", {{"code", 2}, {"message", "Bad page"}}, false, "Request: Bad page", false},
        {"code 10", {{"code", 10}, {"message", "Nope"}}, true, std::nullopt, true},
        {"LOGON in capitals", {{"code", 2}, {"message", "LOGON REQUIRED"}}, false, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(connectAndList(*client, *core));
        ASSERT_TRUE(selectAndLoad(*client, "Main Gain"));
        const auto before = client->lastError();
        core->knobs().silent = true;
        const int sets = requestCount(*core, "Component.Set");
        client->set(*findControl(*client, "gain"), -20);
        ASSERT_TRUE(waitForRequests(*core, "Component.Set", sets + 1));
        core->knobs().silent = false;
        const Json id = c.pendingID ? lastRequest(*core, "Component.Set").id.value() : Json(999999);
        core->sendMessage({{"jsonrpc", "2.0"}, {"id", id}, {"error", c.error}});
        if (c.login) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return client->status() == QStatus::needsLogin(); }));
            EXPECT_EQ(client->lastError(), before);
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return client->lastError() == c.lastError; }));
            EXPECT_EQ(client->status(), QStatus::connected());
        }
    }
}

TEST_F(QSYSClientTest, FollowsTheSelectedComponentThroughItsChangeGroup) {
    auto core = startCore();
    core->knobs().autoPollTimer = false;
    auto client = qsysClient(*core, timers);
    ASSERT_TRUE(connectAndList(*client, *core));
    core->clearRequests();

    ASSERT_TRUE(selectAndLoad(*client, "Lobby Mixer"));
    EXPECT_EQ(client->selected(), "Lobby Mixer");
    EXPECT_EQ(core->methods(), (QStringList{"ChangeGroup.Destroy", "Component.GetControls"}));
    EXPECT_EQ(core->requests()[0].params, (Json{{"Id", "vantrel"}}));
    EXPECT_EQ(core->requests()[1].params, (Json{{"Name", "Lobby Mixer"}}));
    // Numbered names sort by their numbers.
    EXPECT_EQ(names(client->controls()),
              (std::vector<std::string>{"input.1.gain", "input.2.gain", "input.10.gain", "output.1.mute"}));

    // Nothing before 0.4 s; then the controls join the group, in the client's order, and the Core polls it.
    timers->advance(399ms);
    EXPECT_EQ(requestCount(*core, "ChangeGroup.AddComponentControl"), 0);
    timers->advance(1ms);
    ASSERT_TRUE(waitForRequests(*core, "ChangeGroup.AutoPoll"));
    EXPECT_EQ(core->methods().mid(2), (QStringList{"ChangeGroup.AddComponentControl", "ChangeGroup.AutoPoll"}));
    Json members = Json::array();
    for (const auto& name : names(client->controls())) members.push_back({{"Name", name}});
    EXPECT_EQ(lastRequest(*core, "ChangeGroup.AddComponentControl").params,
              (Json{{"Id", "vantrel"}, {"Component", {{"Name", "Lobby Mixer"}, {"Controls", members}}}}));
    EXPECT_EQ(lastRequest(*core, "ChangeGroup.AutoPoll").params, (Json{{"Id", "vantrel"}, {"Rate", 0.2}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return findControl(*client, "input.1.gain")->string == "0.0dB"; }));

    // A change at the Core comes in under the id of the auto-poll, whose first answer has long gone.
    core->change("Lobby Mixer", "input.2.gain", -6.0);
    core->pollNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return findControl(*client, "input.2.gain")->value == -6.0; }));
    EXPECT_EQ(findControl(*client, "input.2.gain")->string, "-6.0dB");
    EXPECT_NEAR(*findControl(*client, "input.2.gain")->position, 94.0 / 110.0, 1e-9);

    // Change reports as the Core may shape them, each followed by one the test can wait for.
    struct Case {
        const char* label;
        Json change;
        std::optional<double> value;
        std::string string;
    };
    const Case cases[] = {
        {"no String empties the text", {{"Component", "Lobby Mixer"}, {"Name", "input.2.gain"}, {"Value", -7}}, -7, ""},
        {"no Value keeps the value",
         {{"Component", "Lobby Mixer"}, {"Name", "input.2.gain"}, {"String", "-7dB"}}, -7, "-7dB"},
        {"another component is ignored",
         {{"Component", "Main Gain"}, {"Name", "input.2.gain"}, {"Value", 3}, {"String", "x"}}, -7, "-7dB"},
        {"no Component is ignored while one is selected", {{"Name", "input.2.gain"}, {"Value", 4}, {"String", "y"}}, -7,
         "-7dB"},
        {"an unknown control is skipped", {{"Component", "Lobby Mixer"}, {"Name", "nope"}, {"Value", 4}}, -7, "-7dB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        core->sendMessage({{"jsonrpc", "2.0"}, {"id", 424242}, {"result", {{"Id", "vantrel"}, {"Changes", {c.change}}}}});
        core->sendMessage({{"jsonrpc", "2.0"}, {"result", {{"Changes", {{{"Component", "Lobby Mixer"}, {"Name", "output.1.mute"},
                                                                         {"String", c.label}}}}}}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return findControl(*client, "output.1.mute")->string == c.label; }));
        EXPECT_EQ(findControl(*client, "input.2.gain")->value, c.value);
        EXPECT_EQ(findControl(*client, "input.2.gain")->string, c.string);
    }

    // Selecting nothing destroys the group only.
    core->clearRequests();
    client->select(std::nullopt);
    EXPECT_FALSE(client->selected());
    EXPECT_TRUE(client->controls().empty());
    ASSERT_TRUE(waitForRequests(*core, "ChangeGroup.Destroy"));
    timers->advance(1s);
    EXPECT_EQ(core->methods(), QStringList{"ChangeGroup.Destroy"});
}

TEST_F(QSYSClientTest, OnlyTheLatestSelectionSetsUpTheGroupAndShowsItsControls) {
    auto core = startCore();
    core->knobs().autoPollTimer = false;
    core->knobs().holdReplies = true;
    auto client = qsysClient(*core, timers);
    client->connectTo(core->host());
    ASSERT_TRUE(QTest::qWaitFor([&] { return core->heldCount() == 2; }));
    core->releaseHeld();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->components().size() == core->design().size(); }));

    // The second selection comes within 0.4 s of the first, before either component's controls.
    client->select("Main Gain");
    timers->advance(200ms);
    client->select("Snapshots");
    ASSERT_TRUE(QTest::qWaitFor([&] { return core->heldCount() == 4; }));
    const std::size_t waiting = client->pendingReplies();

    // The first component's controls come late, while the second is selected: they are not shown under its
    // name, and a write cannot carry their names to it.
    core->releaseHeld(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->pendingReplies() == waiting - 2; }));
    EXPECT_TRUE(client->controls().empty());
    EXPECT_EQ(client->selected(), "Snapshots");

    // The first delayed set-up finds another selection, the second finds no controls yet: no group.
    timers->advance(400ms);
    core->releaseHeld();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client->controls().empty(); }));
    EXPECT_EQ(names(client->controls()), (std::vector<std::string>{"load.1", "load.2", "ramp"}));
    timers->advance(1s);
    EXPECT_EQ(requestCount(*core, "ChangeGroup.AddComponentControl"), 0);

    // Selected again, with the controls in time, the group is set up once.
    core->knobs().holdReplies = false;
    ASSERT_TRUE(selectAndLoad(*client, "Main Gain"));
    timers->advance(400ms);
    ASSERT_TRUE(waitForRequests(*core, "ChangeGroup.AutoPoll"));
    timers->advance(1s);
    EXPECT_EQ(requestCount(*core, "ChangeGroup.AddComponentControl"), 1);
    EXPECT_EQ(lastRequest(*core, "ChangeGroup.AddComponentControl").params["Component"]["Name"], "Main Gain");
}

TEST_F(QSYSClientTest, WritesAndTriggersGoToTheSelectedComponent) {
    auto core = startCore();
    core->knobs().autoPollTimer = false;
    auto client = qsysClient(*core, timers);
    ASSERT_TRUE(connectAndList(*client, *core));

    // Without a selection nothing is sent or kept.
    client->set(namedControl("gain", "Float"), 1);
    client->trigger(namedControl("load.1", "Trigger"));
    ASSERT_TRUE(selectAndLoad(*client, "Main Gain"));
    core->clearRequests();

    struct Case {
        const char* control;
        double value;
        std::optional<Json> sent;  // none: nothing sent and nothing kept
    };
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"mute", nan, Json(true)}, {"mute", 0.5, Json(true)}, {"mute", 0, Json(false)},  {"mute", -0.0, Json(false)},
        {"gain", -12.25, Json(-12.25)}, {"gain", nan, std::nullopt}, {"gain", inf, std::nullopt}, {"gain", -inf, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.value));
        const QSYS::Control control = *findControl(*client, c.control);
        const int before = requestCount(*core, "Component.Set");
        client->set(control, c.value);
        const QSYS::Control* now = findControl(*client, c.control);
        if (c.sent) {
            // Kept at once, as passed, before the Core says anything; the text waits for its report.
            ASSERT_TRUE(now->value);
            EXPECT_TRUE(std::isnan(c.value) ? std::isnan(*now->value) : *now->value == c.value);
            EXPECT_EQ(now->string, control.string);
            ASSERT_TRUE(waitForRequests(*core, "Component.Set", before + 1));
            EXPECT_EQ(lastRequest(*core, "Component.Set").params,
                      (Json{{"Name", "Main Gain"}, {"Controls", {{{"Name", c.control}, {"Value", *c.sent}}}}}));
        } else {
            EXPECT_EQ(*now, control);
            ASSERT_TRUE(roundTrip(*client, *core));
            EXPECT_EQ(requestCount(*core, "Component.Set"), before + 1);  // the round trip's own
        }
    }

    const auto controls = client->controls();
    core->clearRequests();
    client->trigger(*findControl(*client, "gain"));
    ASSERT_TRUE(waitForRequests(*core, "Component.Set"));
    const Json sent = lastRequest(*core, "Component.Set").params;
    EXPECT_EQ(sent, (Json{{"Name", "Main Gain"}, {"Controls", {{{"Name", "gain"}, {"Value", 1}}}}}));
    EXPECT_TRUE(sent["Controls"][0]["Value"].is_number_integer());
    EXPECT_EQ(client->controls(), controls);
}

TEST_F(QSYSClientTest, KeepAliveAndDisconnect) {
    auto core = startCore();
    auto client = qsysClient(*core, timers);
    QSignalSpy statuses(client.get(), &QSYSClient::statusChanged);
    client->disconnect();
    EXPECT_EQ(statuses.count(), 0);  // idle already: no notice

    ASSERT_TRUE(connectAndList(*client, *core));
    ASSERT_TRUE(selectAndLoad(*client, "Main Gain"));
    timers->advance(29s);
    EXPECT_EQ(requestCount(*core, "NoOp"), 0);
    timers->advance(1s);
    ASSERT_TRUE(waitForRequests(*core, "NoOp"));
    const auto noop = lastRequest(*core, "NoOp");
    EXPECT_FALSE(noop.id);
    EXPECT_EQ(noop.params, Json::object());
    timers->advance(30s);
    ASSERT_TRUE(waitForRequests(*core, "NoOp", 2));

    // Ending the connection keeps what was learnt.
    const auto components = client->components();
    const auto controls = client->controls();
    statuses.clear();
    client->disconnect();
    EXPECT_EQ(statuses.count(), 1);
    EXPECT_EQ(client->status(), QStatus::idle());
    EXPECT_FALSE(client->hasConnection());
    EXPECT_EQ(client->components(), components);
    EXPECT_EQ(client->controls(), controls);
    EXPECT_EQ(client->selected(), "Main Gain");
    EXPECT_EQ(timers->pending(), 0u);  // the keep-alive ended with it

    // Operations without a connection send nothing; the selection still changes.
    const std::size_t pending = client->pendingReplies();
    client->select("Snapshots");
    EXPECT_EQ(client->selected(), "Snapshots");
    EXPECT_EQ(client->pendingReplies(), pending);
}

TEST_F(QSYSClientTest, ConnectionFailures) {
    // Nothing listens on this port once the server is gone.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        closedPort = probe.serverPort();
    }
    QSYSClient::Options options;
    options.port = closedPort;
    options.timers = timers;
    QSYSClient refused(options);
    refused.connectTo("127.0.0.1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.status().kind == QStatus::Kind::failed; }));
    EXPECT_TRUE(refused.status().message.startsWith("127.0.0.1: ")) << refused.status().message.toStdString();
    EXPECT_GT(refused.status().message.size(), QString("127.0.0.1: ").size());
    EXPECT_FALSE(refused.hasConnection());

    // The Core goes away: the keep-alive runs on and sends nothing until the next connect.
    auto core = startCore();
    auto client = qsysClient(*core, timers);
    ASSERT_TRUE(connectAndList(*client, *core));
    core->closeConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->status() == QStatus::failed(QSYSClient::closedText); }));
    EXPECT_FALSE(client->hasConnection());
    EXPECT_EQ(client->components().size(), core->design().size());
    timers->advance(60s);
    EXPECT_EQ(requestCount(*core, "NoOp"), 0);
}

TEST_F(QSYSClientTest, SurvivesAStreamCutMergedAndLittered) {
    struct Case {
        const char* label;
        int splitAt;
        bool merge;
        QByteArray garbage;
    };
    const Case cases[] = {
        {"in pieces of 13 bytes", 13, false, {}},
        {"in pieces of 64 bytes", 64, false, {}},
        {"merged", 0, true, {}},
        {"garbage between messages", 0, false, "{not json"},
        {"arrays and blanks between messages", 29, true, QByteArray("[1,2]\0\0", 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto core = startCore();
        core->knobs().splitAt = c.splitAt;
        core->knobs().mergeWrites = c.merge;
        core->knobs().garbage = c.garbage;
        core->knobs().autoPollTimer = false;
        auto client = qsysClient(*core, timers);
        ASSERT_TRUE(connectAndList(*client, *core));
        EXPECT_EQ(client->engine().design, "Ballroom");
        ASSERT_TRUE(selectAndLoad(*client, "Core Status"));
        EXPECT_EQ(names(client->controls()), (std::vector<std::string>{"selector", "status", "temperature"}));
        EXPECT_EQ(client->heldBytes(), 0u);
    }
}

TEST_F(QSYSClientTest, AnEndlessMessageIsDroppedAndTheConnectionGoesOn) {
    auto core = startCore();
    auto client = qsysClient(*core, timers);
    ASSERT_TRUE(connectAndList(*client, *core));
    // 32 MiB without a zero byte, then its end and a message.
    core->sendRaw(QByteArray(32 * 1024 * 1024, 'x') + QByteArray(1, '\0'));
    core->sendMessage({{"jsonrpc", "2.0"}, {"method", "EngineStatus"}, {"params", {{"DesignName", "After"}}}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->engine().design == "After"; }, 120000));
    EXPECT_EQ(client->status(), QStatus::connected());
    EXPECT_EQ(client->heldBytes(), 0u);
}

}  // namespace QSYSClientTests
