// The saved displays: adding (with the MAC address from the stand-in's ARP table), duplicates, removal,
// and a stored list that cannot be read.
#include <gtest/gtest.h>

#include "Displays/DisplaysManager.h"
#include "Displays/DisplaysTestSupport.h"

namespace {

using Displays::Brand;
using Displays::Config;

class DisplaysManagerTest : public DisplaysTest {
protected:
    DisplaysManager::Options options() {
        DisplaysManager::Options options;
        options.client.timers = timers;
        return options;
    }

    static std::vector<Config> stored() {
        const auto configs = Displays::decodeConfigs(Defaults::value(DisplaysManager::key).toString().toStdString());
        EXPECT_TRUE(configs && configs->whole());
        return configs ? configs->items : std::vector<Config>{};
    }
};

TEST_F(DisplaysManagerTest, AddingLearnsTheMACFromTheARPTable) {
    DisplaysManager manager(options());  // the stand-in's arp: 192.168.0.1 is a simulated router
    DisplayClient* router = manager.add("192.168.0.1", Brand::nec, std::nullopt);
    EXPECT_EQ(router->config(), (Config{"192.168.0.1", Brand::nec, 1, "02:00:c0:a8:00:01", std::nullopt}));
    DisplayClient* unknown = manager.add("192.168.0.77", Brand::samsung, std::nullopt);
    EXPECT_EQ(unknown->config().mac, std::nullopt);
    EXPECT_FALSE(router->started());
    EXPECT_EQ(stored(), (std::vector<Config>{router->config(), unknown->config()}));
}

TEST_F(DisplaysManagerTest, AGivenMACIsUsedWithoutReadingTheTable) {
    int reads = 0;
    auto opts = options();
    opts.readARP = [&] {
        ++reads;
        return std::map<std::string, std::string>{{"10.0.0.20", "aa:bb:cc:dd:ee:ff"}};
    };
    DisplaysManager manager(opts);
    EXPECT_EQ(manager.add("10.0.0.20", Brand::lg, "00:11:22:33:44:55")->config().mac, "00:11:22:33:44:55");
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(manager.add("10.0.0.21", Brand::lg, std::nullopt)->config().mac, std::nullopt);
    EXPECT_EQ(reads, 1);
}

TEST_F(DisplaysManagerTest, AHostAlreadySavedIsReturnedUnchangedAndNotSavedAgain) {
    DisplaysManager manager(options());
    DisplayClient* first = manager.add("10.0.0.20", Brand::samsung, std::nullopt);
    Defaults::set(DisplaysManager::key, QStringLiteral("[]"));  // a save would overwrite this
    QSignalSpy changed(&manager, &DisplaysManager::clientsChanged);
    EXPECT_EQ(manager.add("10.0.0.20", Brand::nec, "00:11:22:33:44:55"), first);
    EXPECT_EQ(first->config().brand, Brand::samsung);
    EXPECT_EQ(first->config().mac, std::nullopt);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(Defaults::value(DisplaysManager::key).toString(), QStringLiteral("[]"));
    // Exact text: another spelling is another display.
    EXPECT_NE(manager.add("10.0.0.20 ", Brand::nec, std::nullopt), first);
}

TEST_F(DisplaysManagerTest, TheStoredListLoadsInOrderWithDuplicatesAndRemovalTakesOnlyThatClient) {
    const std::vector<Config> configs{{"10.0.0.20", Brand::philips, 2, std::nullopt, "Lobby"},
                                      {"10.0.0.20", Brand::philips, 5, std::nullopt, std::nullopt},
                                      {"10.0.0.30", Brand::lg, 1, "00:11:22:33:44:55", std::nullopt}};
    Defaults::set(DisplaysManager::key, QString::fromStdString(Displays::encodeConfigs(configs)));
    DisplaysManager manager(options());
    ASSERT_EQ(manager.clients().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(manager.clients()[i]->config(), configs[i]);
        EXPECT_FALSE(manager.clients()[i]->started());
    }
    QPointer<DisplayClient> removed = manager.clients()[0];
    manager.remove(removed);
    EXPECT_EQ(stored(), (std::vector<Config>{configs[1], configs[2]}));
    ASSERT_TRUE(eventually([&] { return removed.isNull(); }));
}

// A saved list with one display of another shape (a display ID written as text): the others are listed, the
// list as it was is kept aside and said once, at this start and not the next, and the next save keeps the
// others rather than leaving a list of one.
TEST_F(DisplaysManagerTest, AWrongDisplayIsLeftOutTheOthersListedAndTheListKeptAsideAndSaidOnce) {
    const QString text = QStringLiteral(
        R"([{"host":"10.0.0.20","brand":"Sharp NEC","displayID":1},{"host":"10.0.0.21","brand":"Sharp NEC","displayID":"2"},)"
        R"x({"host":"10.0.0.22","brand":"LG (IP Control)","displayID":3,"name":"Lobby"}])x");
    const std::vector<Config> good{{"10.0.0.20", Brand::nec, 1, std::nullopt, std::nullopt},
                                   {"10.0.0.22", Brand::lg, 3, std::nullopt, "Lobby"}};
    const auto listed = [this] {
        std::vector<Config> configs;
        for (const DisplayClient* client : model->displays()->clients()) configs.push_back(client->config());
        return configs;
    };
    Defaults::set(DisplaysManager::key, text);
    Defaults::flush();
    Defaults::setFolder(Defaults::folder());  // read afresh, as at a start

    makeModel();
    EXPECT_EQ(listed(), good);
    EXPECT_EQ(Defaults::value(DisplaysManager::unreadableKey).toString(), text);
    ASSERT_TRUE(eventually([&] { return ui->alerts.size() == 1; }));
    const std::string said = ui->alerts.front().informative;
    EXPECT_NE(said.find("Vantrel couldn’t read all of a value in its settings. It uses what it could read, and the "
                        "value as it was is kept under “displays.configs.unreadable” in “"),
              std::string::npos)
        << said;
    QCoreApplication::processEvents();
    EXPECT_EQ(ui->alerts.size(), 1u);

    // The next start, nothing changed meanwhile: the same displays, nothing said again.
    model.reset();
    Defaults::flush();
    Defaults::setFolder(Defaults::folder());
    makeModel();
    EXPECT_EQ(listed(), good);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui->alerts.size(), 1u);

    // Adding a display saves it with the others; what was kept aside stays, once.
    model->displays()->add("10.0.0.40", Brand::samsung, "00:11:22:33:44:55");
    EXPECT_EQ(stored(), (std::vector<Config>{good[0], good[1],
                                             {"10.0.0.40", Brand::samsung, 1, "00:11:22:33:44:55", std::nullopt}}));
    EXPECT_EQ(Defaults::value(DisplaysManager::unreadableKey).toString(), text);
    EXPECT_FALSE(Defaults::contains(DisplaysManager::unreadableKey + "-2"));

    // A list whose one display lacks its ID lists nothing; it is kept beside the one kept before.
    model.reset();
    const QString noID = QStringLiteral(R"([{"host":"a","brand":"Sharp NEC"}])");
    Defaults::set(DisplaysManager::key, noID);
    EXPECT_TRUE(DisplaysManager(options()).clients().empty());
    EXPECT_EQ(Defaults::value(DisplaysManager::unreadableKey + "-2").toString(), noID);
}

TEST_F(DisplaysManagerTest, RemovingStopsTheClientAndClosesItsConnection) {
    FakeDisplay fake(FakeDisplay::Dialect::samsung);
    auto opts = options();
    opts.client.port = [port = fake.port()](Brand) { return port; };
    DisplaysManager manager(opts);
    DisplayClient* client = manager.add("127.0.0.1", Brand::samsung, "00:11:22:33:44:55");
    client->start();
    ASSERT_TRUE(eventually([&] { return fake.openConnections() == 1; }));
    manager.remove(client);
    EXPECT_TRUE(manager.clients().empty());
    ASSERT_TRUE(eventually([&] { return fake.openConnections() == 0; }));
    timers->advance(Ms(10000));
    EXPECT_EQ(fake.connections(), 1);
}

}  // namespace
