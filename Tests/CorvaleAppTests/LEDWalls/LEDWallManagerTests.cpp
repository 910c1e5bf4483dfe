// The saved LED wall processors: one per host, the order across a restart, removal, and a stored list
// that cannot be read.
#include <gtest/gtest.h>

#include "LEDWalls/LEDWallManager.h"
#include "LEDWalls/LEDWallTestSupport.h"
#include "Platform/Defaults.h"

using LEDWall::Brand;

class LEDWallManagerTest : public LEDWallTest {
protected:
    std::unique_ptr<LEDWallManager> manager() { return std::make_unique<LEDWallManager>(options()); }
    static QString storedWalls() { return Defaults::value(LEDWallManager::key).toString(); }
};

TEST_F(LEDWallManagerTest, AddingSavesAtOnceAndAHostIsAddedOnce) {
    auto list = manager();
    EXPECT_TRUE(list->clients().empty());
    LEDWallClient* first = list->add("10.0.0.5", Brand::novastar);
    EXPECT_EQ(first->config(), (LEDWall::Config{"10.0.0.5", Brand::novastar, 8}));
    EXPECT_EQ(storedWalls(), R"([{"host":"10.0.0.5","brand":"NovaStar","presets":8}])");
    EXPECT_FALSE(first->started());

    Defaults::remove(LEDWallManager::key);
    EXPECT_EQ(list->add("10.0.0.5", Brand::brompton), first);
    EXPECT_EQ(first->config().brand, Brand::novastar);
    EXPECT_FALSE(Defaults::contains(LEDWallManager::key));

    list->add("10.0.0.5:5200", Brand::novastar);
    list->add("wall.local", Brand::brompton);
    ASSERT_EQ(list->clients().size(), 3u);

    list->remove(list->clients()[1]);
    auto again = manager();
    ASSERT_EQ(again->clients().size(), 2u);
    EXPECT_EQ(again->clients()[0]->id(), "10.0.0.5");
    EXPECT_EQ(again->clients()[1]->config(), (LEDWall::Config{"wall.local", Brand::brompton, 8}));
}

TEST_F(LEDWallManagerTest, RemovingStopsTheClient) {
    auto list = manager();
    LEDWallClient* wall = list->add("127.0.0.1:1", Brand::novastar);
    wall->start();
    list->remove(wall);
    EXPECT_FALSE(wall->started());
    EXPECT_FALSE(wall->hasConnection());
    EXPECT_EQ(storedWalls(), "[]");
}

// A wall missing a member is left out and the others listed; the list as it was is kept aside before the next
// save writes the others back.
TEST_F(LEDWallManagerTest, AnUnreadableWallIsLeftOutAndTheListKeptAsideBeforeTheNextSave) {
    const QString unreadable = R"([{"host":"a","brand":"NovaStar","presets":8},{"host":"b","brand":"NovaStar"}])";
    Defaults::set(LEDWallManager::key, unreadable);
    auto list = manager();
    ASSERT_EQ(list->clients().size(), 1u);
    EXPECT_EQ(Defaults::value(LEDWallManager::unreadableKey).toString(), unreadable);
    list->add("c", Brand::brompton);
    EXPECT_EQ(storedWalls(),
              R"([{"host":"a","brand":"NovaStar","presets":8},{"host":"c","brand":"Brompton Tessera","presets":8}])");
    EXPECT_EQ(Defaults::value(LEDWallManager::unreadableKey).toString(), unreadable);
}
