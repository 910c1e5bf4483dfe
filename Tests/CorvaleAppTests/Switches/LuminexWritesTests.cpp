// Changes made on a fake GigaCore: the requests in the fake's log (paths, bodies, order), the texts, the
// marks the event log gives them, and the failures.
#include "Switches/LuminexServiceFixture.h"

namespace {

using namespace LuminexTesting;

using Write = std::function<void(LuminexService&, const Uuid&, LuminexService::Finished)>;

TEST_F(LuminexServiceTest, EachChangeSendsItsRequestsAndNamesItself) {
    struct Case {
        const char* what;
        Write write;
        QStringList requests;
        std::string text;
        std::optional<std::int64_t> port;  // of the "Vantrel: …" entry when the switch shows no difference
        std::function<void(FakeLuminex::Switch&)> prepare = {};
    };
    Luminex::IGMP igmp;
    igmp.querierIPMode = "custom";
    igmp.querierIP = "10.0.10.5";
    const Case cases[] = {
        {"port settings, all absent", [](auto& s, auto& id, auto done) { s.setPortSettings(id, 9, std::nullopt, std::nullopt, std::nullopt, done); },
         {}, "Port 9 settings changed", 9},
        {"port settings", [](auto& s, auto& id, auto done) { s.setPortSettings(id, 9, "Front of house 12", std::string(), false, done); },
         {R"(PUT /api/ports/port/9/legend "Front of house 1")", R"(PUT /api/ports/port/9/link_speed {"mode":"auto","speed":["all"]})",
          "PUT /api/ports/port/9/rlinkx/enabled false"},
         "Port 9 settings changed", 9},
        {"fixed speed and an emoji legend", [](auto& s, auto& id, auto done) {
             s.setPortSettings(id, 10, "\U0001F3A4\U0001F3A4\U0001F3A4\U0001F3A4\U0001F3A4\U0001F3A4\U0001F3A4\U0001F3A4\U0001F3A4\U0001F3A4"
                                       "\U0001F3A4\U0001F3A4\U0001F3A4\U0001F3A4\U0001F3A4\U0001F3A4\U0001F3A4", "100mbps fdx", std::nullopt, done); },
         {QString::fromUtf8("PUT /api/ports/port/10/legend \"") + QString::fromUtf8("\U0001F3A4").repeated(16) + "\"",
          R"(PUT /api/ports/port/10/link_speed {"mode":"fixed","speed":["100mbps fdx"]})"},
         "Port 10 settings changed", 10},
        {"member", [](auto& s, auto& id, auto done) { s.setMember(id, 9, Luminex::Member{"group", 1}, done); },
         {R"(PUT /api/ports/port/9/member_of {"id":1,"type":"group"})"}, "Port 9 moved to group 1 \u201CManagement\u201D", 9},
        {"counters of one port", [](auto& s, auto& id, auto done) { s.resetCounters(id, 9, done); },
         {"PUT /api/ports/port/9/counters/reset {}"}, "Counters reset on port 9", 9},
        {"all counters", [](auto& s, auto& id, auto done) { s.resetCounters(id, std::nullopt, done); },
         {"PUT /api/ports/reset {}"}, "All port counters reset", std::nullopt},
        {"PoE priority", [](auto& s, auto& id, auto done) { s.setPoEPriority(id, 2, "critical", done); },
         {R"(PUT /api/poe/ports/2/priority "critical")"}, "PoE priority critical on port 2", 2},
        {"IGMP", [igmp](auto& s, auto& id, auto done) { s.setIGMP(id, 10, igmp, done); },
         {R"(PUT /api/groups/group/10/igmp {"fast_leave":false,"querier":true,"querier_ip":"10.0.10.5","querier_ip_mode":"custom","snooping":true,"unknown_flooding":false})"},
         "IGMP settings changed on group 10", std::nullopt},
        {"group, nothing differs", [](auto& s, auto& id, auto done) { s.setGroup(id, 10, "Dante", 10, "#e67e22", false, done); },
         {}, "Group 10 updated", std::nullopt},
        {"group, 40-character name", [](auto& s, auto& id, auto done) { s.setGroup(id, 10, "Dante primary network for the FOH racks!", 10, "#E67E22", false, done); },
         {R"(PUT /api/groups/group/10/name "Dante primary network for the F")"}, "Group 10 updated", std::nullopt},
        {"group the last poll did not list", [](auto& s, auto& id, auto done) { s.setGroup(id, 31, "Video", 31, "#3498DB", true, done); },
         {R"(PUT /api/groups/group/31/name "Video")", "PUT /api/groups/group/31/vid 31", R"(PUT /api/groups/group/31/color "#3498DB")",
          "PUT /api/groups/group/31/allow_config true"},
         "Group 31 updated", std::nullopt,
         [](FakeLuminex::Switch& fake) { fake.groups[31] = {{"group_id", 31}, {"name", "Group 31"}}; }},
        {"new group", [](auto& s, auto& id, auto done) { s.createGroup(id, 30, "Video \u201Cmain\u201D", 30, "#3498DB", true, done); },
         {"POST /api/groups/group {\"allow_config\":true,\"color\":\"#3498DB\",\"group_id\":30,\"name\":\"Video \u201Cmain\u201D\",\"vid\":30}"},
         "Group 30 \u201CVideo \u201Cmain\u201D\u201D created", std::nullopt},
        {"delete group", [](auto& s, auto& id, auto done) { s.deleteGroup(id, 30, done); },
         {"DELETE /api/groups/group/30"}, "Group 30 deleted", std::nullopt},
        {"new LAG", [](auto& s, auto& id, auto done) { s.createLAG(id, 2, "static", {5, 2}, done); },
         {R"(POST /api/ports/lags/config {"enabled":true,"id":2,"lag_type":"static","members":[2,5]})"},
         "Link aggregation 2 created on ports 2, 5", std::nullopt},
        {"LAG, members in another order", [](auto& s, auto& id, auto done) { s.setLAG(id, 1, "lacp", {16, 15}, false, done); },
         {"PUT /api/ports/lags/config/1/enabled false"}, "Link aggregation 1 updated", std::nullopt},
        {"LAG the last poll did not list", [](auto& s, auto& id, auto done) { s.setLAG(id, 3, "auto", {8, 7}, true, done); },
         {R"(PUT /api/ports/lags/config/3/lag_type "auto")"}, "", std::nullopt},  // refused: the first ends it
        {"delete LAG", [](auto& s, auto& id, auto done) { s.deleteLAG(id, 2, done); },
         {"DELETE /api/ports/lags/config/2"}, "Link aggregation 2 removed", std::nullopt},
        {"save profile", [](auto& s, auto& id, auto done) { s.saveProfile(id, 2, "", done); },
         {R"(PUT /api/config/profiles/2/save {"name":""})"}, "Saved the running settings to profile 3 \u201C\u201D", std::nullopt},
        {"recall profile", [](auto& s, auto& id, auto done) { s.recallProfile(id, 2, done); },
         {R"(PUT /api/config/profiles/2/recall {"keep_ip":true,"wait":0})"}, "Recalled profile 3 (kept this switch's IP)", std::nullopt},
    };
    startFake();
    makeService();
    const auto record = added();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.prepare) c.prepare(fake());
        fake().clearLog();
        const size_t before = eventsOf(record.id).size();
        const auto lastAction = service->lastAction();
        const bool succeeded = write([&](auto done) { c.write(*service, record.id, done); });
        EXPECT_EQ(fake().writes(), c.requests);
        EXPECT_TRUE(service->changing().empty());
        if (c.text.empty()) {
            EXPECT_FALSE(succeeded);
            EXPECT_EQ(stateOf(record.id)->kind, State::Kind::failed);
            EXPECT_EQ(service->lastAction(), lastAction);
            EXPECT_EQ(eventsOf(record.id).size(), before);
            poll(record.id);
            continue;
        }
        EXPECT_TRUE(succeeded);
        EXPECT_EQ(service->lastAction(), c.text);
        EXPECT_EQ(stateOf(record.id), State::ready());
        // One poll followed; what it found is marked as this program's, or else the change names itself.
        EXPECT_EQ(fake().log("GET", "/device").size(), 1);
        const auto events = eventsOf(record.id);
        ASSERT_GT(events.size(), before);
        for (size_t i = before; i < events.size(); ++i) {
            const bool own = events[i].text == "Vantrel: " + c.text;
            EXPECT_TRUE(own || events[i].text.ends_with(" \u2014 by Vantrel")) << events[i].text;
            if (own) {
                EXPECT_EQ(events.size(), before + 1);
                EXPECT_EQ(events[i].port, c.port);
                EXPECT_EQ(events[i].level, Level::info);
            }
        }
    }
}

TEST_F(LuminexServiceTest, AChangeThePollSeesIsLoggedAsTheSwitchReportsItByVantrel) {
    startFake();
    makeService();
    const auto record = added();
    EXPECT_TRUE(write([&](auto done) { service->setPortEnabled(record.id, 3, false, done); }));
    EXPECT_EQ(fake().writes(), QStringList{"PUT /api/ports/port/3/enabled false"});
    EXPECT_EQ(service->lastAction(), "Port 3 disabled");
    EXPECT_EQ(textsOf(record.id), (std::vector<std::string>{"Port 3 disabled \u2014 by Vantrel", "Port 3 link down \u2014 by Vantrel"}));

    EXPECT_TRUE(write([&](auto done) { service->setPoE(record.id, 5, true, done); }));
    EXPECT_EQ(service->lastAction(), "PoE on on port 5");
    EXPECT_TRUE(write([&](auto done) { service->setRLinkX(record.id, false, done); }));
    EXPECT_EQ(service->lastAction(), "RLinkX turned off");
    EXPECT_EQ(eventsOf(record.id).size(), 2u + 1u + 17u);
    EXPECT_EQ(eventsOf(record.id)[3].text, "RLinkX turned off \u2014 by Vantrel");

    // Identify changes nothing the poll shows: no mark, no poll.
    fake().clearLog();
    EXPECT_TRUE(write([&](auto done) { service->identify(record.id, 3, done); }));
    EXPECT_TRUE(write([&](auto done) { service->identify(record.id, std::nullopt, done); }));
    EXPECT_EQ(fake().writes(), (QStringList{R"(PUT /api/port_identify {"duration":9,"port_numbers":[3]})", R"(PUT /api/identify {"duration":9})"}));
    EXPECT_EQ(fake().log().size(), 2);
    EXPECT_EQ(service->lastAction(), "Switch LEDs blinking");
}

TEST_F(LuminexServiceTest, ARefusedRequestEndsTheChangeWhereItStands) {
    startFake();
    makeService();
    const auto record = added();
    service->identify(record.id, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->lastAction().has_value(); }, 60000));
    fake().clearLog();
    fake().failPath("/ports/port/4/link_speed", 400, R"({"reason":"Speed not supported on this port"})");
    EXPECT_FALSE(write([&](auto done) { service->setPortSettings(record.id, 4, "Desk", std::string("10gbps fdx"), true, done); }));
    EXPECT_EQ(fake().writes(), (QStringList{R"(PUT /api/ports/port/4/legend "Desk")",
                                            R"(PUT /api/ports/port/4/link_speed {"mode":"fixed","speed":["10gbps fdx"]})"}));
    EXPECT_EQ(fake().ports[4]["legend"], "Desk");
    EXPECT_EQ(stateOf(record.id), State::failed("Speed not supported on this port"));
    EXPECT_EQ(service->lastAction(), "Port 1 LED blinking");
    EXPECT_TRUE(fake().log("GET", "/device").isEmpty());
    EXPECT_TRUE(service->changing().empty());

    // The next good poll finds the legend, with no mark, and no "Back in contact": contact never broke.
    poll(record.id);
    EXPECT_EQ(stateOf(record.id), State::ready());
    EXPECT_EQ(textsOf(record.id), std::vector<std::string>{});
    fake().apply("link-down 3");
    poll(record.id);
    EXPECT_EQ(textsOf(record.id), (std::vector<std::string>{"Port 3 link down"}));

    // A refused reboot and a refused identify leave the state failed too.
    fake().failPath("/reboot", 500);
    EXPECT_FALSE(write([&](auto done) { service->reboot(record.id, done); }));
    EXPECT_EQ(stateOf(record.id), State::failed("The switch returned HTTP 500."));
}

TEST_F(LuminexServiceTest, APowerCycleWaitsThreeSecondsBetweenOffAndOnWithTheSwitchMarked) {
    startFake();
    makeService();
    const auto record = added();
    fake().clearLog();
    std::optional<bool> result;
    // The scanner's entry: the switch's MAC in another form.
    service->powerCycle(std::string("00:50:C2:AA:BB:CC"), 2, [&](bool succeeded) { result = succeeded; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pending.empty(); }, 60000));
    EXPECT_EQ(fake().writes(), QStringList{"PUT /api/poe/ports/2/enabled false"});
    EXPECT_TRUE(service->changing().count(record.id));
    // A poll during the wait finds the port unpowered: that is this program's doing.
    poll(record.id);
    EXPECT_EQ(textsOf(record.id), (std::vector<std::string>{"Port 2 PoE turned off \u2014 by Vantrel"}));
    EXPECT_EQ(firePending(), std::chrono::milliseconds(3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 60000));
    EXPECT_TRUE(*result);
    EXPECT_EQ(fake().writes(), (QStringList{"PUT /api/poe/ports/2/enabled false", "PUT /api/poe/ports/2/enabled true"}));
    EXPECT_EQ(service->lastAction(), "Power-cycled PoE on port 2");
    EXPECT_EQ(textsOf(record.id).back(), "Port 2 PoE turned on \u2014 by Vantrel");
    EXPECT_TRUE(service->changing().empty());

    // A MAC that no saved switch has: nothing is sent.
    fake().clearLog();
    result.reset();
    service->powerCycle(std::string("00:50:C2:AA:BB:CD"), 2, [&](bool succeeded) { result = succeeded; });
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    EXPECT_TRUE(fake().log().isEmpty());

    // The first PUT refused: no wait, no second.
    fake().failPath("/poe/ports/2/enabled", 500, R"({"reason":"PoE controller busy"})");
    EXPECT_FALSE(write([&](auto done) { service->powerCycle(record.id, 2, done); }));
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(fake().writes(), QStringList{"PUT /api/poe/ports/2/enabled false"});
    EXPECT_EQ(stateOf(record.id), State::failed("PoE controller busy"));
}

TEST_F(LuminexServiceTest, ARebootLogsAWarningAndTheSwitchIsFoundGoneAndBack) {
    startFake();
    makeService(std::chrono::milliseconds(2000));
    const auto record = added();
    fake().setRebootDowntime(std::chrono::milliseconds(300));
    fake().clearLog();
    EXPECT_TRUE(write([&](auto done) { service->reboot(record.id, done); }));
    EXPECT_EQ(fake().writes(), QStringList{R"(PUT /api/reboot {"wait":0})"});
    EXPECT_EQ(fake().log().size(), 1);  // no poll follows
    EXPECT_EQ(service->lastAction(), "Rebooting \u2014 it'll be back in a minute or two.");
    EXPECT_EQ(stateOf(record.id), State::ready());
    ASSERT_EQ(eventsOf(record.id).size(), 1u);
    EXPECT_EQ(eventsOf(record.id)[0].level, Level::warning);
    EXPECT_EQ(eventsOf(record.id)[0].port, std::nullopt);
    EXPECT_EQ(eventsOf(record.id)[0].text, "Vantrel: reboot requested");

    ASSERT_TRUE(QTest::qWaitFor([&] { return fake().down(); }, 60000));
    poll(record.id);
    EXPECT_EQ(stateOf(record.id)->kind, State::Kind::failed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fake().down(); }, 60000));
    poll(record.id);
    EXPECT_EQ(stateOf(record.id), State::ready());
    EXPECT_EQ(service->live().at(record.id).system->rebootCount, 4);
    const auto texts = textsOf(record.id);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_TRUE(texts[1].starts_with("Lost contact: ")) << texts[1];
    EXPECT_EQ(texts[2], "Back in contact");
}

TEST_F(LuminexServiceTest, ASwitchRemovedDuringAChangeLeavesNothingBehind) {
    startFake();
    makeService();
    const auto record = added();
    std::optional<bool> result;
    service->powerCycle(record.id, 2, [&](bool succeeded) { result = succeeded; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pending.empty(); }, 60000));
    service->remove(record.id);
    fake().clearLog();
    firePending();
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 60000));
    EXPECT_FALSE(*result);
    EXPECT_TRUE(fake().log().isEmpty());
    EXPECT_FALSE(service->states().count(record.id));
    EXPECT_FALSE(service->events().count(record.id));
    EXPECT_FALSE(service->live().count(record.id));
    EXPECT_TRUE(service->changing().empty());
    EXPECT_FALSE(QFile::exists(eventsFile(record.id)));
}

TEST_F(LuminexServiceTest, ProfilesAreListedWithoutTouchingTheState) {
    startFake();
    makeService();
    const auto record = added();
    std::optional<LuminexService::Profiles> got;
    service->profiles(record.id, [&](const LuminexService::Profiles& p) { got = p; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 60000));
    ASSERT_EQ(got->list.size(), 4u);
    EXPECT_EQ(got->list[0].name, "Factory");
    EXPECT_TRUE(got->list[0].isProtected);
    EXPECT_EQ(got->list[2].name, std::nullopt);

    fake().failPath("/config/profiles", 500);
    got.reset();
    service->profiles(record.id, [&](const LuminexService::Profiles& p) { got = p; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 60000));
    EXPECT_EQ(got->failure, (Luminex::Failure{500, "The switch returned HTTP 500."}));
    EXPECT_EQ(stateOf(record.id), State::ready());
    EXPECT_EQ(service->lastAction(), std::nullopt);

    // Saving into a protected slot is refused with the switch's reason.
    EXPECT_FALSE(write([&](auto done) { service->saveProfile(record.id, 0, "Mine", done); }));
    EXPECT_EQ(stateOf(record.id), State::failed("Profile is protected"));
    EXPECT_TRUE(service->changing().empty());
}

TEST_F(LuminexServiceTest, RetryPollsOnceInEveryStateWithTheSavedOrFactoryLogin) {
    startFake();
    makeService();
    const auto record = added();
    service->forgetLogin(record);
    EXPECT_EQ(stateOf(record.id), State::needsLogin());
    fake().clearLog();
    service->retry(record.id);
    EXPECT_EQ(stateOf(record.id), State::loading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return stateOf(record.id) == State::ready(); }, 60000));
    EXPECT_EQ(fake().log("GET", "/device").size(), 1);

    fake().options().password = "set since";
    service->retry(record.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stateOf(record.id) == State::needsLogin(); }, 60000));
    EXPECT_EQ(fake().log("GET", "/device").size(), 2);
}

}  // namespace
