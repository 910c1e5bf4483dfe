// The saved receivers, the search through the ARP table, the model query and what quitting does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QTcpServer>

#include "Audio/ShureTestSupport.h"
#include "Audio/ShureWirelessManager.h"
#include "Platform/Defaults.h"
#include "Support/StandInSupport.h"

namespace ShureWirelessManagerTests {

using namespace std::chrono_literals;
using Found = ShureWirelessManager::Found;
using Status = ShureReceiverClient::Status;

namespace {

class ShureWirelessManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Defaults::setFolder(dir.path());
    }
    std::unique_ptr<ShureWirelessManager> manager(quint16 port = ShureWireless::port) {
        ShureWirelessManager::Options options;
        options.port = port;
        options.clock = clock;
        options.quitWait = [this] { ++quitWaits; };
        return std::make_unique<ShureWirelessManager>(options);
    }
    static QStringList hosts(const ShureWirelessManager& m) {
        QStringList out;
        for (const auto* c : m.clients()) out << c->host();
        return out;
    }
    static QVariant saved() { return Defaults::value(ShureWirelessManager::key); }

    QTemporaryDir dir;
    std::shared_ptr<ManualShureClock> clock = std::make_shared<ManualShureClock>();
    int quitWaits = 0;
};

std::optional<QString> modelAt(const QString& host, quint16 port, const std::shared_ptr<ManualShureClock>& clock,
                               std::function<void()> meanwhile = {}) {
    bool done = false;
    std::optional<QString> result;
    ShureWirelessManager::model(host, [&](std::optional<QString> model) {
        EXPECT_FALSE(done) << "answered twice";
        done = true;
        result = std::move(model);
    }, {port, clock});
    if (meanwhile) meanwhile();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }));
    return result;
}

}  // namespace

TEST_F(ShureWirelessManagerTest, AddsMovesRemovesAndSaves) {
    auto m = manager();
    QSignalSpy changes(m.get(), &ShureWirelessManager::clientsChanged);
    ShureReceiverClient* first = m->add(" 10.0.0.5 ");
    EXPECT_EQ(m->add("10.0.0.5"), first);
    EXPECT_EQ(hosts(*m), QStringList{"10.0.0.5"});
    EXPECT_EQ(changes.count(), 1);
    m->add("Receiver-A");
    m->add("receiver-a\t");
    m->add("10.0.0.7");
    EXPECT_EQ(hosts(*m), (QStringList{"10.0.0.5", "Receiver-A", "receiver-a", "10.0.0.7"}));
    EXPECT_EQ(saved().toStringList(), hosts(*m));
    EXPECT_EQ(first->status(), Status::connecting());
    EXPECT_FALSE(first->hasConnection());

    // A new address replaces the receiver in place; one another receiver has removes it.
    m->move(m->clients()[1], "10.0.0.9");
    EXPECT_EQ(hosts(*m), (QStringList{"10.0.0.5", "10.0.0.9", "receiver-a", "10.0.0.7"}));
    m->move(m->clients()[2], "10.0.0.7");
    EXPECT_EQ(hosts(*m), (QStringList{"10.0.0.5", "10.0.0.9", "10.0.0.7"}));
    m->remove(first);
    EXPECT_EQ(hosts(*m), (QStringList{"10.0.0.9", "10.0.0.7"}));
    EXPECT_EQ(saved().toStringList(), hosts(*m));

    // A client that is not in the list changes nothing.
    ShureReceiverClient stranger("10.0.0.1");
    m->move(&stranger, "10.0.0.2");
    EXPECT_EQ(hosts(*m), (QStringList{"10.0.0.9", "10.0.0.7"}));

    // What was saved comes back, in order, as written.
    auto again = manager();
    EXPECT_EQ(hosts(*again), (QStringList{"10.0.0.9", "10.0.0.7"}));
}

TEST_F(ShureWirelessManagerTest, ReadsTheSavedListAsItIs) {
    Defaults::set(ShureWirelessManager::key, QStringList{"10.0.0.5", " 10.0.0.5", "10.0.0.5"});
    EXPECT_EQ(hosts(*manager()), (QStringList{"10.0.0.5", " 10.0.0.5", "10.0.0.5"}));
    for (const QVariant& unreadable : {QVariant(QStringLiteral("10.0.0.5")), QVariant(QVariantList{QVariant(5)}), QVariant(true)}) {
        Defaults::set(ShureWirelessManager::key, unreadable);
        EXPECT_TRUE(manager()->clients().isEmpty()) << unreadable.toString().toStdString();
    }
}

TEST_F(ShureWirelessManagerTest, RemovingGivesTheMeterRatesBackFirst) {
    auto fake = startFake("ULXD4D");
    auto m = manager(fake->port());
    ShureReceiverClient* client = m->add(fake->host());
    client->setMetering(true);
    client->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->receiver().channelCount() == 2 && client->status() == Status::connected(); }));
    clock->advance(1s);
    ASSERT_TRUE(waitForCommands(*fake, "< SET", 2));
    m->remove(client);
    ASSERT_TRUE(waitForCommands(*fake, "< SET", 4));
    EXPECT_EQ(commandsStartingWith(*fake, "< SET").mid(2), (QStringList{"< SET 1 METER_RATE 00000 >", "< SET 2 METER_RATE 00000 >"}));
    clock->advance(300ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake->openConnections() == 0; }));
    EXPECT_TRUE(m->clients().isEmpty());
}

TEST_F(ShureWirelessManagerTest, QuittingGivesRatesBackOnlyOnLiveConnections) {
    auto live = startFake("ULXD4D");
    auto lost = startFake("AD4D", "127.0.0.1");
    ASSERT_NE(live->port(), lost->port());
    // Both fakes on one port is not possible on one address; the manager's port is the live one's and
    // the lost receiver is reached through a manager of its own.
    auto m = manager(live->port());
    auto other = manager(lost->port());
    ShureReceiverClient* a = m->add(live->host());
    ShureReceiverClient* b = other->add(lost->host());
    for (ShureReceiverClient* c : {a, b}) {
        c->setMetering(true);
        c->start();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return a->receiver().channelCount() == 2 && b->receiver().channelCount() == 2; }));
    clock->advance(1s);
    ASSERT_TRUE(waitForCommands(*live, "< SET", 2));
    ASSERT_TRUE(waitForCommands(*lost, "< SET", 2));
    lost->closeConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->status().kind == Status::Kind::failed; }));
    EXPECT_TRUE(b->weChangedRate());

    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_EQ(quitWaits, 2);  // one wait per manager, whatever it had to send
    EXPECT_FALSE(a->weChangedRate());
    EXPECT_TRUE(b->weChangedRate());
    ASSERT_TRUE(waitForCommands(*live, "< SET", 4));
    EXPECT_EQ(commandsStartingWith(*live, "< SET").mid(2), (QStringList{"< SET 1 METER_RATE 00000 >", "< SET 2 METER_RATE 00000 >"}));
    EXPECT_EQ(commandsStartingWith(*lost, "< SET").size(), 2);
}

TEST_F(ShureWirelessManagerTest, TheDefaultQuitWaitRunsTheEventLoop) {
    ShureWirelessManager m;
    // Events queued before quitting (the sockets' writes among them) are handled during the wait.
    bool ran = false;
    QTimer::singleShot(0, &m, [&] { ran = true; });
    m.handleQuit();
    EXPECT_TRUE(ran);
}

TEST_F(ShureWirelessManagerTest, AsksAModelOnce) {
    auto receiver = startFake("ULXD4Q");
    EXPECT_EQ(modelAt(receiver->host(), receiver->port(), clock), "ULXD4Q");
    EXPECT_EQ(receiver->commands(), QStringList{"< GET MODEL >"});

    // A first read without a complete model reply gives nothing, even if the rest follows.
    auto split = startFake("AD4Q");
    split->knobs().splitAt = 8;
    split->knobs().holdRest = true;
    EXPECT_EQ(modelAt(split->host(), split->port(), clock), std::nullopt);
    split->releaseHeld();

    auto refusing = startFake("ULXD4Q");
    refusing->knobs().refuseModel = true;
    EXPECT_EQ(modelAt(refusing->host(), refusing->port(), clock), std::nullopt);

    auto closing = startFake("ULXD4Q");
    closing->knobs().closeOnAccept = true;
    EXPECT_EQ(modelAt(closing->host(), closing->port(), clock), std::nullopt);

    EXPECT_EQ(modelAt("127.0.0.1", closedPort(), clock), std::nullopt);

    // Silence ends after 2 seconds.
    auto silent = startFake("ULXD4Q");
    silent->knobs().silent = true;
    EXPECT_EQ(modelAt(silent->host(), silent->port(), clock, [&] {
                  ASSERT_TRUE(waitForCommands(*silent, "< GET MODEL >"));
                  clock->advance(1999ms);
                  EXPECT_EQ(silent->openConnections(), 1);
                  clock->advance(1ms);
              }),
              std::nullopt);
}

namespace {

// The search asks port 2202 on the addresses the ARP table lists, as the program does: each test
// that searches has loopback addresses of its own.
class ShureSearchTest : public StandIn {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Defaults::setFolder(dir.path());
        ShureWirelessManager::Options options;
        options.clock = clock;
        options.quitWait = [] {};
        manager = std::make_unique<ShureWirelessManager>(options);
    }
    void neighbours(const QStringList& triples) {
        const ToolRun r = mac.ctl(QStringList{"neighbour"} + triples);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    std::unique_ptr<FakeShureReceiver> at(const QString& model, const QString& address) {
        return startFake(model, address, ShureWireless::port);
    }
    bool search() {
        QSignalSpy done(manager.get(), &ShureWirelessManager::foundChanged);
        manager->search();
        EXPECT_TRUE(manager->searching());
        const bool ended = QTest::qWaitFor([&] { return done.count() == 1; }, 10000);
        EXPECT_FALSE(manager->searching());
        return ended;
    }

    QTemporaryDir dir;
    std::shared_ptr<ManualShureClock> clock = std::make_shared<ManualShureClock>();
    std::unique_ptr<ShureWirelessManager> manager;
};

}  // namespace

TEST_F(ShureSearchTest, FindsTheReceiversAmongTheShureDevices) {
    auto far = at("ULXD4Q", "127.0.44.20");
    auto near = at("AD4Q", "127.0.44.3");
    auto microphone = at("MXA910", "127.0.44.7");
    auto split = at("SLXD4D", "127.0.44.9");
    split->knobs().splitAt = 6;
    split->knobs().holdRest = true;
    auto notShure = at("QLXD4", "127.0.44.11");
    neighbours({"127.0.44.20", "0:e:dd:0:0:14", "lo0", "127.0.44.3", "d8:34:ee:0:0:3", "lo0", "127.0.44.7",
                "0:e:dd:0:0:7", "lo0", "127.0.44.9", "0:e:dd:0:0:9", "lo0", "127.0.44.11", "2:0:0:0:0:b", "lo0",
                "127.0.44.12", "0:e:dd:0:0:c", "lo0"});  // nothing listens on .12
    mac.clearLog();

    // A saved receiver is found too.
    manager->add("127.0.44.20");
    ASSERT_TRUE(search());
    EXPECT_EQ(manager->found(), (std::vector<Found>{{"127.0.44.3", "AD4Q"}, {"127.0.44.20", "ULXD4Q"}}));
    EXPECT_EQ(calls(), (std::vector<std::vector<std::string>>{{"arp", "-an"}}));
    EXPECT_EQ(microphone->commands(), QStringList{"< GET MODEL >"});
    EXPECT_TRUE(notShure->commands().isEmpty());
    EXPECT_EQ(manager->clients().size(), 1);
    split->releaseHeld();
}

TEST_F(ShureSearchTest, FindsNothingWithoutShureDevices) {
    ASSERT_TRUE(search());
    EXPECT_TRUE(manager->found().empty());

    auto receiver = at("ULXD4Q", "127.0.44.30");
    neighbours({"127.0.44.30", "2:0:0:0:0:1e", "lo0"});
    ASSERT_TRUE(search());
    EXPECT_TRUE(manager->found().empty());
    EXPECT_TRUE(receiver->commands().isEmpty());
}

}  // namespace ShureWirelessManagerTests
