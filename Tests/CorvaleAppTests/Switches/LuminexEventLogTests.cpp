// The event log: what a poll logs for each kind of change on a fake GigaCore, the log files, and the saved
// switch list.
#include "Switches/LuminexServiceFixture.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace LuminexTesting;

// The entries one change on the switch gives at the next poll.
TEST_F(LuminexServiceTest, EachKindOfChangeOnTheSwitchIsLogged) {
    struct Expected {
        Level level;
        std::optional<std::int64_t> port;
        std::string text;
    };
    struct Case {
        std::vector<const char*> scenarios;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        {{"port-enabled 5 false"}, {{Level::warning, 5, "Port 5 disabled"}}},
        {{"link-up 5 10gbps fdx"}, {{Level::info, 5, "Port 5 link up, 10G"}}},
        {{"link-down 1"}, {{Level::warning, 1, "Port 1 (Stage left) link down"}}},
        {{"speed 3 100mbps fdx"}, {{Level::warning, 3, "Port 3 speed changed 1G \u2192 100M"}}},
        {{"member 3 group 1"}, {{Level::info, 3, "Port 3 moved to group 1 \u201CManagement\u201D"}}},
        {{"flaps 2 3"}, {{Level::warning, 2, "Port 2 link flapped 3\u00D7"}}},
        {{"discards 2 999"}, {}},
        {{"discards 2 1000"}, {{Level::warning, 2, "Port 2 dropped 1000 incoming frames"}}},
        {{"poe-fault 4 ovlo"}, {{Level::error, 4, "Port 4 PoE fault: " + Luminex::poeErrorText("ovlo")}}},
        {{"poe-fault 4 none"}, {{Level::info, 4, "Port 4 PoE fault cleared"}}},
        {{"poe-enabled 2 false"}, {{Level::info, 2, "Port 2 PoE turned off"}}},
        {{"poe-plug 5"}, {{Level::info, 5, "Port 5 PoE powering a device"}}},
        {{"poe-unplug 5"}, {{Level::info, 5, "Port 5 PoE stopped powering"}}},
        {{"rlinkx-port 3 redundant", "rlinkx-port 4 blocked"},
         {{Level::info, 3, "Port 3 RLinkX: " + Luminex::rlinkxText("redundant")},
          {Level::warning, 4, "Port 4 RLinkX: " + Luminex::rlinkxText("blocked")}}},
        {{"topology-change"}, {{Level::warning, std::nullopt, "Network topology changed (1\u00D7)"}}},
        {{"topology-change 00:50:C2:00:00:99"},
         {{Level::warning, std::nullopt, "Network topology changed (1\u00D7) \u2014 new root bridge 00:50:C2:00:00:99"}}},
        {{"stp-port 7 discarding"}, {{Level::warning, 7, "Port 7 now blocking (redundant link)"}}},
        {{"stp-port 7 forwarding"}, {{Level::info, 7, "Port 7 now forwarding"}}},
        {{"lag-active 101 15"}, {{Level::warning, std::nullopt, "Link aggregation 101 lost member port 16"}}},
        {{"lag-active 101 14,15"}, {{Level::info, std::nullopt, "Link aggregation 101 member port 14 active"}}},
        {{"lag-up 101 false"}, {{Level::error, std::nullopt, "Link aggregation 101 down"}}},
        {{"lag-up 101 true"}, {{Level::info, std::nullopt, "Link aggregation 101 up"}}},
        {{"querier 10"}, {{Level::warning, std::nullopt, "VLAN 10 lost its IGMP querier"}}},
        {{"querier 10 10.0.10.2"}, {{Level::info, std::nullopt, "VLAN 10 IGMP querier is now 10.0.10.2"}}},
        {{"duplicate-ip 10.0.0.9", "duplicate-ip 10.0.0.10"},
         {{Level::error, std::nullopt, "Duplicate IP detected: 10.0.0.10"}, {Level::error, std::nullopt, "Duplicate IP detected: 10.0.0.9"}}},
        {{"power-message PSU 2 failed"}, {{Level::error, std::nullopt, "Power: PSU 2 failed"}}},
        {{"status warning Fan failure"}, {{Level::warning, std::nullopt, "Switch status: Fan failure"}}},
        {{"rlinkx off"}, {}},  // checked below
    };
    startFake();
    makeService();
    const auto record = added();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenarios.front());
        for (const char* scenario : c.scenarios) ASSERT_TRUE(fake().apply(scenario));
        const size_t before = eventsOf(record.id).size();
        clock = clock.addSecs(5);
        poll(record.id);
        const auto events = eventsOf(record.id);
        if (std::string(c.scenarios.front()) == "rlinkx off") {
            // Every port's state changes as well: the switch-wide entry, then one per port, in port order.
            ASSERT_EQ(events.size() - before, 17u);
            EXPECT_EQ(events[before].text, "RLinkX turned off");
            EXPECT_EQ(events[before + 1].text, "Port 1 RLinkX: " + Luminex::rlinkxText("disabled"));
            EXPECT_EQ(events.back().port, 16);
            continue;
        }
        ASSERT_EQ(events.size() - before, c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const auto& event = events[before + i];
            EXPECT_EQ(event.level, c.expected[i].level);
            EXPECT_EQ(event.port, c.expected[i].port);
            EXPECT_EQ(event.text, c.expected[i].text);
            EXPECT_DOUBLE_EQ(event.date, double(clock.toSecsSinceEpoch()) - Luminex::referenceDateUnixSeconds);
        }
    }
}

TEST_F(LuminexServiceTest, TheLogFileIsReadBackByTheNextStart) {
    startFake();
    makeService();
    const auto record = added();
    fake().apply("link-down 1");
    fake().apply("status warning Fan failure");
    clock = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 1, 250), Qt::UTC);
    poll(record.id);
    const auto written = eventsOf(record.id);
    ASSERT_EQ(written.size(), 2u);

    QFile file(eventsFile(record.id));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains('\n'));  // compact
    const QJsonArray array = QJsonDocument::fromJson(bytes).array();
    ASSERT_EQ(array.size(), 2);
    const QJsonObject first = array[0].toObject();
    EXPECT_EQ(first["id"].toString().toStdString(), written[0].id.string());
    EXPECT_EQ(first["id"].toString(), first["id"].toString().toUpper());
    EXPECT_DOUBLE_EQ(first["date"].toDouble(), 736257601.25);  // seconds since 2001-01-01 UTC
    EXPECT_EQ(first["level"].toString(), "warning");
    EXPECT_EQ(first["port"].toInt(), 1);
    EXPECT_FALSE(array[1].toObject().contains("port"));
    EXPECT_EQ(array[1].toObject()["text"].toString(), "Switch status: Fan failure");

    makeService();
    const auto read = eventsOf(record.id);
    ASSERT_EQ(read.size(), 2u);
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].id, written[i].id);
        EXPECT_EQ(read[i], written[i]);
    }

    service->clearEvents(record.id);
    EXPECT_TRUE(eventsOf(record.id).empty());
    QFile cleared(eventsFile(record.id));
    ASSERT_TRUE(cleared.open(QIODevice::ReadOnly));
    EXPECT_EQ(cleared.readAll(), "[]");
}

TEST_F(LuminexServiceTest, ALogKeepsItsNewestFiveThousandEntries) {
    const Uuid id = Uuid::random();
    Defaults::set(LuminexService::switchesKey, QString::fromStdString(R"([{"host":"127.0.0.2","id":")" + id.string() + "\"}]"));
    std::vector<Luminex::Event> full;
    for (int i = 0; i < 5000; ++i)
        full.push_back(Luminex::Event::make(i, Level::info, std::nullopt, "entry " + std::to_string(i), &Uuid::random));
    QDir().mkpath(folder.filePath("LuminexEvents"));
    QFile file(eventsFile(id));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(*Luminex::encodeEvents(full)));
    file.close();

    startFake();
    makeService();
    ASSERT_EQ(eventsOf(id).size(), 5000u);
    // The first good poll has nothing to compare with; the next logs one change.
    poll(id);
    fake().apply("link-down 3");
    poll(id);
    const auto log = eventsOf(id);
    ASSERT_EQ(log.size(), 5000u);
    EXPECT_EQ(log.front().text, "entry 1");
    EXPECT_EQ(log.back().text, "Port 3 link down");
    makeService();
    EXPECT_EQ(eventsOf(id).size(), 5000u);
}

TEST_F(LuminexServiceTest, AnUnreadableLogIsKeptAsideAndSaidBeforeTheNextEntryOverwritesIt) {
    const Uuid id = Uuid::random();
    Defaults::set(LuminexService::switchesKey, QString::fromStdString(R"([{"host":"127.0.0.2","id":")" + id.string() + "\"}]"));
    QDir().mkpath(folder.filePath("LuminexEvents"));
    // One entry lacks its text: the whole file does not read.
    const QByteArray torn = R"([{"id":"6F1C2E9A-3B4D-4E5F-8A9B-0C1D2E3F4A5B","date":1.5,"level":"info","text":"kept"},)"
                            R"({"id":"7F1C2E9A-3B4D-4E5F-8A9B-0C1D2E3F4A5B","date":2.5,"level":"info"}])";
    QFile file(eventsFile(id));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(torn);
    file.close();

    startFake();
    makeService();
    EXPECT_TRUE(eventsOf(id).empty());
    const QStringList kept = QDir(folder.filePath("LuminexEvents")).entryList({"*.json.unreadable-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QStringList said = service->eventsSaveStatus().takeSetAsideMessages();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.front().contains("Luminex event log (the file isn’t an event log). The file was kept as “" + kept.front() +
                                      "” in " + folder.filePath("LuminexEvents")))
        << said.front().toStdString();
    poll(id);
    fake().apply("link-down 3");
    poll(id);
    QFile aside(folder.filePath("LuminexEvents/" + kept.front()));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), torn);
    EXPECT_EQ(textsOf(id), (std::vector<std::string>{"Port 3 link down"}));
}

TEST_F(LuminexServiceTest, ALogThatCannotBeWrittenIsSaidAndWrittenAgainBeforeQuitting) {
    startFake();
    makeService();
    const auto record = added();
    poll(record.id);
    // A folder where the file should be makes every write fail.
    ASSERT_TRUE(QDir().mkpath(eventsFile(record.id)));
    QSignalSpy failed(&service->eventsSaveStatus(), &SaveStatus::failed);
    fake().apply("link-down 3");
    poll(record.id);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.front().front().toString(), QStringLiteral("Is a directory"));
    EXPECT_EQ(textsOf(record.id), (std::vector<std::string>{"Port 3 link down"}));
    ASSERT_TRUE(QDir(eventsFile(record.id)).removeRecursively());
    service->eventsSaveStatus().flush();
    EXPECT_FALSE(service->eventsSaveStatus().failing());
    makeService();
    EXPECT_EQ(textsOf(record.id), (std::vector<std::string>{"Port 3 link down"}));
}

TEST_F(LuminexServiceTest, TheSwitchListIsSavedCompactlyAndAnUnreadableOneKeptAside) {
    startFake();
    makeService();
    const auto first = added();
    // Addresses where nothing answers: the polls that follow their adding are refused at once.
    const auto second = service->add("127.0.0.9 ");
    EXPECT_EQ(service->add("127.0.0.9").id, second.id);
    EXPECT_NE(service->add("127.0.0.9\n").id, second.id);  // a line break is no white space here
    EXPECT_NE(service->add("127.0.0.02").id, first.id);     // hosts compare as text
    const QString stored = Defaults::value(LuminexService::switchesKey).toString();
    EXPECT_FALSE(stored.contains('\n'));  // compact
    const Json list = Json::parse(stored.toStdString());
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], (Json{{"id", first.id.string()}, {"host", "127.0.0.2"}, {"mac", switchMAC}, {"name", "Stage Left"},
                             {"scheme", "https"}}));
    EXPECT_EQ(list[1], (Json{{"id", second.id.string()}, {"host", "127.0.0.9"}}));
    makeService();
    ASSERT_EQ(service->switches().size(), 4u);
    EXPECT_EQ(service->switches()[0], saved(first.id));
    EXPECT_EQ(service->switches()[2].host, "127.0.0.9\n");

    // One element without an id: nothing is read, and the stored value stays until the list changes.
    const QString unreadable = R"([{"host":"127.0.0.5","id":"6F1C2E9A-3B4D-4E5F-8A9B-0C1D2E3F4A5B"},{"host":"127.0.0.6"}])";
    Defaults::set(LuminexService::switchesKey, unreadable);
    makeService();
    EXPECT_TRUE(service->switches().empty());
    EXPECT_EQ(Defaults::value(LuminexService::switchesKey).toString(), unreadable);
    service->add("127.0.0.7");
    EXPECT_EQ(Defaults::value(LuminexService::unreadableKey).toString(), unreadable);
    EXPECT_NE(Defaults::value(LuminexService::switchesKey).toString(), unreadable);
}

TEST_F(LuminexServiceTest, RemovingASwitchDropsItsDataAndLogButKeepsItsLogin) {
    startFake();
    makeService();
    const auto record = added();
    service->saveLogin({"admin", ""}, record);
    fake().apply("link-down 3");
    poll(record.id);
    ASSERT_TRUE(QFile::exists(eventsFile(record.id)));
    ASSERT_FALSE(service->portMap().empty());
    service->remove(record.id);
    EXPECT_TRUE(service->switches().empty());
    EXPECT_FALSE(service->live().count(record.id));
    EXPECT_FALSE(service->states().count(record.id));
    EXPECT_FALSE(service->events().count(record.id));
    EXPECT_FALSE(QFile::exists(eventsFile(record.id)));
    EXPECT_TRUE(service->portMap().empty());
    EXPECT_TRUE(service->names().empty());
    EXPECT_EQ(keychain->items().size(), 1u);
}

// Each switch has a log file of its own: one that is written again says nothing of another that still
// fails, and the failure stays in sight until that one is written too.
TEST_F(LuminexServiceTest, ALogWrittenAgainLeavesTheFailureOfAnotherInSight) {
    const Uuid first = Uuid::random();
    const Uuid second = Uuid::random();
    Defaults::set(LuminexService::switchesKey, QString::fromStdString(R"([{"host":"127.0.0.2","id":")" + first.string() +
                                                                      R"("},{"host":"127.0.0.3","id":")" + second.string() +
                                                                      "\"}]"));
    makeService();
    // Folders where the files should be make every write fail.
    for (const Uuid& id : {first, second}) ASSERT_TRUE(QDir().mkpath(eventsFile(id)));
    SaveStatus& status = service->eventsSaveStatus();
    QSignalSpy recovered(&status, &SaveStatus::recovered);
    service->clearEvents(first);
    service->clearEvents(second);
    ASSERT_TRUE(status.failing());

    ASSERT_TRUE(QDir(eventsFile(first)).removeRecursively());
    service->clearEvents(first);
    EXPECT_TRUE(QFileInfo(eventsFile(first)).isFile());
    EXPECT_TRUE(status.failing());
    EXPECT_EQ(recovered.count(), 0);
    EXPECT_EQ(status.notice(), QStringLiteral("Couldn't save the Luminex event log — Is a directory"));

    ASSERT_TRUE(QDir(eventsFile(second)).removeRecursively());
    status.flush();  // as before quitting
    EXPECT_FALSE(status.failing());
    EXPECT_EQ(recovered.count(), 1);
    EXPECT_EQ(status.notice(), QString());
}

}  // namespace
