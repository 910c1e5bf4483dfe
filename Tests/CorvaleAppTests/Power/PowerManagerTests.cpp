// The saved power controllers: defaults of a new controller, one per host, the order across a restart,
// removal with its password, and a stored list that cannot be read.
#include <gtest/gtest.h>

#include "Platform/Defaults.h"
#include "Platform/DevicePassword.h"
#include "Platform/DeviceSecret.h"
#include "Power/PowerManager.h"
#include "Power/PowerTestSupport.h"

using Brand = Power::Brand;

class PowerManagerTest : public PowerTest {
protected:
    std::unique_ptr<PowerManager> manager() { return std::make_unique<PowerManager>(options()); }
    static QString stored() { return Defaults::value(PowerManager::key).toString(); }
};

TEST_F(PowerManagerTest, AddingSavesAtOnceAndAHostIsAddedOnce) {
    auto list = manager();
    EXPECT_TRUE(list->clients().empty());
    PowerClient* first = list->add("10.0.0.5", Brand::wattbox);
    EXPECT_EQ(first->config(), (Power::Config{"10.0.0.5", Brand::wattbox, "wattbox", false}));
    EXPECT_EQ(stored(), R"([{"host":"10.0.0.5","brand":"WattBox","user":"wattbox","https":false}])");
    EXPECT_FALSE(first->started());

    Defaults::remove(PowerManager::key);
    EXPECT_EQ(list->add("10.0.0.5", Brand::apc), first);
    EXPECT_EQ(first->config().brand, Brand::wattbox);
    EXPECT_FALSE(Defaults::contains(PowerManager::key));  // nothing saved

    list->add("10.0.0.50", Brand::panamax);
    list->add("10.0.0.5 ", Brand::raritan);
    ASSERT_EQ(list->clients().size(), 3u);
    EXPECT_EQ(list->clients()[1]->config().user, "");

    // Order survives a restart.
    auto again = manager();
    ASSERT_EQ(again->clients().size(), 3u);
    EXPECT_EQ(again->clients()[0]->id(), "10.0.0.5");
    EXPECT_EQ(again->clients()[1]->id(), "10.0.0.50");
    EXPECT_EQ(again->clients()[2]->id(), "10.0.0.5 ");
    EXPECT_EQ(again->clients()[2]->config().user, "admin");
}

TEST_F(PowerManagerTest, RemovingStopsForgetsThePasswordAndSaves) {
    auto list = manager();
    PowerClient* pdu = list->add("127.0.0.2:1", Brand::apc);
    list->add("10.0.0.9", Brand::iboot);
    storePassword("127.0.0.2:1", "secret");
    storePassword("10.0.0.9", "other");
    pdu->start();
    list->remove(pdu);
    EXPECT_FALSE(pdu->started());
    DeviceSecret::waitForPending();
    ASSERT_EQ(keychain->items().size(), 1u);
    EXPECT_EQ(keychain->items().front().account, "10.0.0.9");
    EXPECT_EQ(stored(), R"([{"host":"10.0.0.9","brand":"Dataprobe iBoot-PDU","user":"admin","https":false}])");
    ASSERT_EQ(list->clients().size(), 1u);
}

TEST_F(PowerManagerTest, AControllerRemovedAndAddedAgainAsksForItsPasswordAnew) {
    keychain->setStoresFail(true);
    auto list = manager();
    PowerClient* pdu = list->add("127.0.0.2:1", Brand::apc);
    pdu->setLogin("apc", "typed this run");
    QObject owner;
    EXPECT_EQ(DevicePassword(&owner, DeviceSecret::power, "127.0.0.2:1").value(), "typed this run");
    list->remove(pdu);
    list->add("127.0.0.2:1", Brand::apc);
    EXPECT_FALSE(DevicePassword(&owner, DeviceSecret::power, "127.0.0.2:1").known());
    DeviceSecret::waitForPending();
}

// A controller of another shape (a brand spelt otherwise) is left out and the others listed; the list as it was
// is kept aside before the next save writes the others back.
TEST_F(PowerManagerTest, AnUnreadableControllerIsLeftOutAndTheListKeptAsideBeforeTheNextSave) {
    const QString bad = R"([{"host":"10.0.0.5","brand":"Wattbox","user":"wattbox","https":false},)"
                        R"({"host":"10.0.0.6","brand":"APC","user":"apc","https":false}])";
    Defaults::set(PowerManager::key, bad);
    auto list = manager();
    ASSERT_EQ(list->clients().size(), 1u);
    EXPECT_EQ(list->clients().front()->config().host, "10.0.0.6");
    EXPECT_EQ(Defaults::value(PowerManager::unreadableKey).toString(), bad);
    list->add("10.0.0.7", Brand::apc);
    EXPECT_EQ(stored(), R"([{"host":"10.0.0.6","brand":"APC","user":"apc","https":false},)"
                        R"({"host":"10.0.0.7","brand":"APC","user":"apc","https":false}])");
    EXPECT_EQ(Defaults::value(PowerManager::unreadableKey).toString(), bad);
}
