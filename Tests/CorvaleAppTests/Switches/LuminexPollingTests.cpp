// Polls of fake GigaCores: what a poll reads and keeps, the states it leaves, the poll rounds, the maps.
#include "Switches/LuminexServiceFixture.h"

namespace {

using namespace LuminexTesting;

TEST_F(LuminexServiceTest, AddingLearnsTheMACFromTheARPTableAndPollsOnce) {
    for (const bool quirks : {false, true}) {
        SCOPED_TRACE(quirks ? "quirks" : "plain");
        FakeLuminex::Switch::Options options;
        options.quirks = quirks;
        fakes.clear();
        startFake(options);
        // The device record gives no MAC here: the ARP table's is the one kept.
        fake().device.erase("mac_address");
        setARP("? (127.0.0.2) at 0:50:c2:aa:bb:cc on en0 ifscope [ethernet]\n");
        Defaults::remove(LuminexService::switchesKey);
        makeService();
        QSignalSpy changes(service.get(), &LuminexService::changed);
        const auto record = service->add(" 127.0.0.2\t");
        EXPECT_EQ(record.host, "127.0.0.2");
        EXPECT_EQ(record.mac, std::nullopt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return stateOf(record.id) == State::ready(); }, 60000));
        EXPECT_GT(changes.count(), 0);
        EXPECT_EQ(saved(record.id).mac, switchMAC);
        EXPECT_EQ(saved(record.id).name, "Stage Left");
        EXPECT_EQ(fake().log("GET", "/device").size(), 1);
        EXPECT_EQ(fake().log().size(), 15);

        const auto& live = service->live().at(record.id);
        ASSERT_TRUE(live.device && live.system && live.poe && live.rlinkx && live.stp && live.status == std::nullopt);
        EXPECT_EQ(live.device->firmware, "2.10.1");
        EXPECT_EQ(live.system->rebootCount, 3);
        ASSERT_EQ(live.ports.size(), 16u);
        EXPECT_EQ(live.ports[0].legend, "Stage left");
        EXPECT_TRUE(live.ports[0].enabled);
        EXPECT_TRUE(live.ports[15].isProtected);
        EXPECT_EQ(live.poe->ports.size(), 14u);
        EXPECT_EQ(live.poe->ports[0].priority, "high");
        ASSERT_EQ(live.groups.size(), 2u);
        EXPECT_EQ(live.groups[1].name, "Dante");
        EXPECT_FALSE(live.groups[1].allowConfig);
        ASSERT_EQ(live.trunks.size(), 1u);
        ASSERT_EQ(live.lagConfig.size(), 1u);
        EXPECT_EQ(live.lagConfig[0].members, (std::vector<std::int64_t>{15, 16}));
        ASSERT_EQ(live.lagStatus.size(), 1u);
        EXPECT_TRUE(live.lagStatus[0].up);
        EXPECT_TRUE(live.rlinkx->enabled);
        EXPECT_EQ(live.rlinkx->states.size(), 16u);
        EXPECT_EQ(live.stp->topologyChanges, 12);
        EXPECT_EQ(live.snoop.size(), 2u);
        EXPECT_EQ(live.snoop.at(10).activeQuerier, "10.0.10.1");
        EXPECT_EQ(live.neighbors.at(16).name, "Stage Right");
        EXPECT_EQ(live.macTable.size(), 4u);
        EXPECT_EQ(live.updated, clock);

        // Every learnt device is mapped (the neighbour on port 16 is no saved switch), and the neighbour named.
        ASSERT_TRUE(service->portMap().count("aabbcc000001"));
        EXPECT_EQ(service->portMap().at("aabbcc000001").port, 1);
        EXPECT_EQ(service->portMap().at("aabbcc000001").switchName, "Stage Left");
        EXPECT_EQ(service->portMap().at("aabbcc000001").switchDeviceID, switchMAC);
        EXPECT_EQ(service->portMap().at("aabbcc000002").port, 2);
        EXPECT_EQ(service->portMap().at("0050c2112233").port, 16);
        EXPECT_EQ(service->portMap().size(), 4u);
        EXPECT_EQ(service->names().at("0050c2112233"), "Stage Right");
        EXPECT_EQ(service->names().at(switchMAC), "Stage Left");
        EXPECT_EQ(service->portMapUpdated(), clock);
        service.reset();
    }
}

TEST_F(LuminexServiceTest, ARefusedLoginWaitsForASignInAndKeepsTheData) {
    startFake();
    makeService();
    const auto record = added();
    ASSERT_EQ(stateOf(record.id), State::ready());
    const auto before = service->live().at(record.id).ports;

    struct Case {
        const char* what;
        int status;
        bool savedLogin;
        State expected;
    };
    const Case cases[] = {
        {"401, no saved login", 401, false, State::needsLogin()},
        {"403, saved login", 403, true, State::needsLogin("The saved login was refused.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.savedLogin) service->saveLogin({"admin", "old"}, saved(record.id));
        fake().options().password = "new";
        fake().options().refusalStatus = c.status;
        service->retry(record.id);
        ASSERT_TRUE(QTest::qWaitFor([&] { return stateOf(record.id)->kind == State::Kind::needsLogin; }, 60000));
        EXPECT_EQ(stateOf(record.id), c.expected);
        EXPECT_TRUE(eventsOf(record.id).empty());
        EXPECT_EQ(service->live().at(record.id).ports, before);
        // Waiting for a login: no request goes out.
        fake().clearLog();
        poll(record.id);
        EXPECT_TRUE(fake().log().isEmpty());
        fake().options().password.clear();
    }
}

TEST_F(LuminexServiceTest, ContactIsLostOnceAndRegainedOnce) {
    startFake();
    // Refused connections fail at once, so the usual timeout stays: a short one would also end the good
    // polls before and after when the machine is busy, and log a second loss or no return.
    makeService();
    const auto record = added();
    fake().setRefused(true);
    poll(record.id);
    poll(record.id);
    const std::string noAnswer = "No answer from 127.0.0.2. Is it a GigaCore Gen2 on a port in a group that allows configuration?";
    EXPECT_EQ(stateOf(record.id), State::failed(noAnswer));
    ASSERT_EQ(eventsOf(record.id).size(), 1u);
    EXPECT_EQ(eventsOf(record.id)[0].level, Level::error);
    EXPECT_EQ(eventsOf(record.id)[0].port, std::nullopt);
    EXPECT_EQ(eventsOf(record.id)[0].text, "Lost contact: " + noAnswer);

    // While it is polled again it stays failed, with its data.
    std::vector<State> seen;
    QObject watch;
    QObject::connect(service.get(), &LuminexService::changed, &watch, [&] {
        if (const auto now = stateOf(record.id)) seen.push_back(*now);
    });
    poll(record.id);
    for (const State& state : seen) EXPECT_EQ(state.kind, State::Kind::failed);
    EXPECT_TRUE(service->live().count(record.id));

    fake().setRefused(false);
    fake().apply("link-down 3");
    poll(record.id);
    EXPECT_EQ(stateOf(record.id), State::ready());
    EXPECT_EQ(textsOf(record.id), (std::vector<std::string>{"Lost contact: " + noAnswer, "Port 3 link down", "Back in contact"}));
}

TEST_F(LuminexServiceTest, ASwitchThatNeverAnsweredShowsLoadingUntilEachPollFails) {
    startFake();
    fake().setRefused(true);
    makeService(std::chrono::milliseconds(300));
    const auto record = added();
    const std::string noAnswer = "No answer from 127.0.0.2. Is it a GigaCore Gen2 on a port in a group that allows configuration?";
    EXPECT_EQ(stateOf(record.id), State::failed(noAnswer));
    std::vector<State> seen;
    QObject watch;
    QObject::connect(service.get(), &LuminexService::changed, &watch, [&] {
        if (const auto now = stateOf(record.id)) seen.push_back(*now);
    });
    poll(record.id);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), State::loading());
    EXPECT_EQ(seen.back(), State::failed(noAnswer));
    EXPECT_TRUE(eventsOf(record.id).empty());
    EXPECT_TRUE(service->portMapUpdated().has_value());
}

TEST_F(LuminexServiceTest, AReadThatFailsKeepsItsLastValueAndLogsNothingAnew) {
    startFake();
    makeService();
    const auto record = added();
    fake().apply("duplicate-ip 10.0.0.9 00:11:22:33:44:55");
    fake().apply("power-message PSU 2 failed");
    fake().apply("status warning Fan failure");
    poll(record.id);
    ASSERT_EQ(eventsOf(record.id).size(), 3u);
    const auto map = service->portMap();
    const auto neighbours = service->live().at(record.id).neighbors;

    for (const char* path : {"/duplicate_ip", "/power/messages", "/status_message", "/mac/mac_table", "/lldp/neighbor", "/poe"})
        fake().failPath(path, 500, {}, 1);
    poll(record.id);
    EXPECT_EQ(stateOf(record.id), State::ready());
    const auto& live = service->live().at(record.id);
    EXPECT_EQ(live.duplicateIPs, (std::vector<std::string>{"10.0.0.9 (00:11:22:33:44:55)"}));
    EXPECT_EQ(live.powerMessages, (std::vector<std::string>{"PSU 2 failed"}));
    ASSERT_TRUE(live.status.has_value());
    EXPECT_EQ(live.neighbors, neighbours);
    EXPECT_TRUE(live.poe.has_value());
    EXPECT_EQ(service->portMap(), map);
    poll(record.id);
    EXPECT_EQ(eventsOf(record.id).size(), 3u);

    // A reply that says "none" is an answer: the field empties.
    fake().duplicateIPs = Json::array();
    poll(record.id);
    EXPECT_TRUE(service->live().at(record.id).duplicateIPs.empty());
}

TEST_F(LuminexServiceTest, APortListThatFailsFailsThePollAndCallsTheOtherReadsOff) {
    startFake();
    makeService();
    const auto record = added();
    fake().failPath("/ports/port", 503, R"({"reason":"Port service restarting"})");
    // The other reads wait; the port list's refusal ends the poll before they are answered.
    for (const char* path : {"/system", "/poe", "/groups"}) fake().https()->failPath(QByteArray("/api") + path, FakeHttp::Response::silent());
    poll(record.id);
    EXPECT_EQ(stateOf(record.id), State::failed("Port service restarting"));
    EXPECT_EQ(textsOf(record.id), (std::vector<std::string>{"Lost contact: Port service restarting"}));
}

TEST_F(LuminexServiceTest, TheDeviceRecordCorrectsTheSavedMACAndAMissingNameLeavesTheSavedOne) {
    startFake();
    makeService();
    const auto record = added();
    fake().device["mac_address"] = "00-50-C2-AA-BB-DD";
    fake().device.erase("name");
    poll(record.id);
    EXPECT_EQ(saved(record.id).mac, "0050c2aabbdd");
    EXPECT_EQ(saved(record.id).name, "Stage Left");
    EXPECT_NE(Defaults::value(LuminexService::switchesKey).toString().indexOf("0050c2aabbdd"), -1);
}

TEST_F(LuminexServiceTest, ASwitchWithoutMACStaysOffTheMapsAndOneWithoutNameIsCalledByItsAddress) {
    startFake();
    fake().device.erase("mac_address");
    fake().device.erase("name");
    fake().device.erase("model");
    fake().device["serial"] = "GC16T-0042";
    makeService();
    const auto record = added();
    EXPECT_EQ(stateOf(record.id), State::ready());
    EXPECT_FALSE(service->live().at(record.id).device.has_value());  // no name, model or MAC: no device record
    EXPECT_TRUE(service->portMap().empty());
    EXPECT_TRUE(service->names().empty());

    // With a MAC but no name or model, the address names it.
    fake().device["mac_address"] = "00:50:C2:AA:BB:CC";
    poll(record.id);
    EXPECT_EQ(service->names().at(switchMAC), "127.0.0.2");
    EXPECT_EQ(service->portMap().at("aabbcc000001").switchName, "127.0.0.2");
}

TEST_F(LuminexServiceTest, PollRoundsRunWhileAnyoneAsksAndPauseFiveSecondsAfterTheSlowest) {
    startFake();
    FakeLuminex::Switch::Options locked;
    locked.password = "secret";
    startFake(locked);
    makeService();
    const auto first = added("127.0.0.2");
    const auto waiting = added("127.0.0.3");
    ASSERT_EQ(stateOf(waiting.id), State::needsLogin());
    fake(0).clearLog();
    fake(1).clearLog();
    ASSERT_TRUE(pending.empty());

    service->startPolling();
    service->startPolling();
    EXPECT_EQ(service->pollers(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pending.empty(); }, 60000));
    EXPECT_EQ(fake(0).log("GET", "/device").size(), 1);
    EXPECT_TRUE(fake(1).log().isEmpty());  // waits for a login
    EXPECT_EQ(firePending(), std::chrono::milliseconds(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pending.empty(); }, 60000));
    EXPECT_EQ(fake(0).log("GET", "/device").size(), 2);

    service->stopPolling();
    EXPECT_EQ(service->pollers(), 1);
    firePending();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pending.empty(); }, 60000));
    EXPECT_EQ(fake(0).log("GET", "/device").size(), 3);

    service->stopPolling();
    service->stopPolling();
    EXPECT_EQ(service->pollers(), 0);
    firePending();
    QCoreApplication::processEvents();
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(fake(0).log("GET", "/device").size(), 3);
    (void)first;
}

TEST_F(LuminexServiceTest, ASwitchRemovedDuringItsPollLeavesNothingBehind) {
    startFake();
    makeService();
    const auto record = added();
    fake().apply("link-down 3");
    poll(record.id);
    ASSERT_TRUE(QFile::exists(eventsFile(record.id)));
    fake().apply("link-down 4");
    // The poll is held at its reads; the switch goes meanwhile.
    fake().https()->setDelay(std::chrono::milliseconds(200));
    fake().clearLog();
    bool over = false;
    service->refresh(record.id, [&] { over = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake().log().size() > 1; }, 60000));
    service->remove(record.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return over; }, 60000));
    EXPECT_FALSE(service->live().count(record.id));
    EXPECT_FALSE(service->states().count(record.id));
    EXPECT_FALSE(service->events().count(record.id));
    EXPECT_FALSE(QFile::exists(eventsFile(record.id)));
    EXPECT_TRUE(service->portMap().empty());
}

TEST_F(LuminexServiceTest, DevicesAreMappedToTheirEdgePortAcrossTwoSwitches) {
    // Stage Left's port 16 leads to Stage Right (its LLDP neighbour), whose port 1 leads back.
    startFake();
    FakeLuminex::Switch::Options right;
    right.name = "Stage Right";
    auto& other = startFake(right);
    other.neighbors.clear();
    other.neighbors[1] = {{"port_number", 1}, {"sys_name", "Stage Left"}, {"chassis_id", "00:50:C2:AA:BB:CC"}};
    // A camera behind Stage Right: learnt on Stage Left's uplink too, among many others there.
    fake(0).macTable.push_back({{"mac", "AA:BB:CC:00:00:30"}, {"vid", 10}, {"port_number", 16}});
    other.macTable = Json::array({{{"mac", "AA:BB:CC:00:00:30"}, {"vid", 10}, {"port_number", 5}},
                                  {{"mac", "AA:BB:CC:00:00:01"}, {"vid", 10}, {"port_number", 1}}});
    makeService();
    added("127.0.0.2");
    added("127.0.0.3");
    const auto& map = service->portMap();
    ASSERT_TRUE(map.count("aabbcc000030"));
    EXPECT_EQ(map.at("aabbcc000030").switchName, "Stage Right");
    EXPECT_EQ(map.at("aabbcc000030").port, 5);
    EXPECT_EQ(map.at("aabbcc000001").switchName, "Stage Left");
    EXPECT_EQ(map.at("aabbcc000001").port, 1);
    EXPECT_EQ(service->names().at("0050c2112233"), "Stage Right");
    EXPECT_EQ(service->names().at(switchMAC), "Stage Left");
}

}  // namespace
