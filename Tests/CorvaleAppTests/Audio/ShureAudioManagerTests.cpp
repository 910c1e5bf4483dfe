// The saved microphones and DSPs and the search for them through the ARP table.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Audio/ShureAudioManager.h"
#include "Audio/ShureTestSupport.h"
#include "Platform/Defaults.h"
#include "Support/StandInSupport.h"

namespace ShureAudioManagerTests {

using Found = ShureAudioManager::Found;

namespace {

QStringList hosts(const ShureAudioManager& m) {
    QStringList out;
    for (const auto* c : m.clients()) out << c->host();
    return out;
}

class ShureAudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Defaults::setFolder(dir.path());
    }
    std::unique_ptr<ShureAudioManager> manager() {
        ShureAudioManager::Options options;
        options.clock = clock;
        return std::make_unique<ShureAudioManager>(options);
    }
    static QVariant saved() { return Defaults::value(ShureAudioManager::key); }

    QTemporaryDir dir;
    std::shared_ptr<ManualShureClock> clock = std::make_shared<ManualShureClock>();
};

}  // namespace

TEST_F(ShureAudioManagerTest, AddsRemovesAndSavesTheList) {
    auto m = manager();
    QSignalSpy changes(m.get(), &ShureAudioManager::clientsChanged);
    ShureAudioClient* first = m->add("192.168.1.20");
    Defaults::set(ShureAudioManager::key, QStringList{"changed behind its back"});
    // The same address with blanks around it is the listed client, and nothing is written.
    EXPECT_EQ(m->add(" 192.168.1.20\t"), first);
    EXPECT_EQ(saved().toStringList(), QStringList{"changed behind its back"});
    EXPECT_EQ(changes.count(), 1);
    // Line breaks are not trimmed; the rest is not checked.
    m->add("10.0.0.5");
    m->add("mic-1\n");
    EXPECT_EQ(hosts(*m), (QStringList{"192.168.1.20", "10.0.0.5", "mic-1\n"}));
    EXPECT_EQ(saved().toStringList(), hosts(*m));
    EXPECT_FALSE(first->wanted());
    EXPECT_FALSE(first->hasConnection());

    m->remove(m->clients()[2]);
    m->remove(first);
    EXPECT_EQ(saved().toStringList(), QStringList{"10.0.0.5"});
    m->remove(m->clients()[0]);
    EXPECT_EQ(saved().typeId(), QMetaType::QStringList);
    EXPECT_TRUE(saved().toStringList().isEmpty());
    EXPECT_TRUE(manager()->clients().isEmpty());
}

TEST_F(ShureAudioManagerTest, RestoresTheSavedListAsItIs) {
    Defaults::set(ShureAudioManager::key, QStringList{"10.0.0.5", "10.0.0.2", " 10.0.0.2"});
    auto m = manager();
    EXPECT_EQ(hosts(*m), (QStringList{"10.0.0.5", "10.0.0.2", " 10.0.0.2"}));
    for (const auto* c : m->clients()) EXPECT_FALSE(c->wanted());
    for (const QVariant& unreadable : {QVariant(QStringLiteral("10.0.0.5")), QVariant(QVariantList{QVariant(5)}), QVariant(true)}) {
        Defaults::set(ShureAudioManager::key, unreadable);
        EXPECT_TRUE(manager()->clients().isEmpty()) << unreadable.toString().toStdString();
    }
}

TEST_F(ShureAudioManagerTest, RemovingStopsTheClient) {
    auto fake = startAudioFake("P300");
    ShureAudioManager::Options options;
    options.clock = clock;
    options.port = fake->port();
    ShureAudioManager m(options);
    ShureAudioClient* client = m.add(fake->host());
    client->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->status() == ShureAudioClient::Status::connected(); }));
    m.remove(client);
    EXPECT_FALSE(client->wanted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake->openConnections() == 0; }));
    EXPECT_TRUE(m.clients().isEmpty());
}

namespace {

// The search asks port 2202 on the addresses the ARP table lists: each test has loopback addresses of its own.
class ShureAudioSearchTest : public StandIn {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Defaults::setFolder(dir.path());
        ShureAudioManager::Options options;
        options.clock = clock;
        manager = std::make_unique<ShureAudioManager>(options);
    }
    void neighbours(const QStringList& triples) {
        const ToolRun r = mac.ctl(QStringList{"neighbour"} + triples);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    bool search() {
        QSignalSpy done(manager.get(), &ShureAudioManager::foundChanged);
        manager->search();
        EXPECT_TRUE(manager->searching());
        const bool ended = QTest::qWaitFor([&] { return done.count() == 1; }, 10000);
        EXPECT_FALSE(manager->searching());
        return ended;
    }

    QTemporaryDir dir;
    std::shared_ptr<ManualShureClock> clock = std::make_shared<ManualShureClock>();
    std::unique_ptr<ShureAudioManager> manager;
};

}  // namespace

TEST_F(ShureAudioSearchTest, FindsMicrophonesAndDSPsInNumericOrder) {
    auto twelve = startAudioFake("MXA910", "127.0.46.12", ShureWireless::port);
    auto nine = startAudioFake("DCA901", "127.0.46.9", ShureWireless::port);
    auto receiver = startFake("ULXD4", "127.0.46.10", ShureWireless::port);
    auto unknownMaker = startAudioFake("P300", "127.0.46.11", ShureWireless::port);
    neighbours({"127.0.46.12", "0:e:dd:0:0:c", "lo0", "127.0.46.9", "0:e:dd:0:0:9", "lo0", "127.0.46.10",
                "0:e:dd:0:0:a", "lo0", "127.0.46.11", "2:0:0:0:0:b", "lo0"});
    mac.clearLog();

    // A listed device is found as well.
    manager->add("127.0.46.12");
    ASSERT_TRUE(search());
    EXPECT_EQ(manager->found(), (std::vector<Found>{{"127.0.46.9", "DCA901"}, {"127.0.46.12", "MXA910"}}));
    EXPECT_EQ(calls(), (std::vector<std::vector<std::string>>{{"arp", "-an"}}));
    EXPECT_EQ(receiver->commands(), QStringList{"< GET MODEL >"});
    EXPECT_TRUE(unknownMaker->commands().isEmpty());
    EXPECT_EQ(hosts(*manager), QStringList{"127.0.46.12"});
}

}  // namespace ShureAudioManagerTests
