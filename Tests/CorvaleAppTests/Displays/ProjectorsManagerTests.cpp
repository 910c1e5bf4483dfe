// The saved projectors and the search, with the search's sockets replaced; the real search runs in
// ProjectorSearchNamespaceTests.
#include <gtest/gtest.h>

#include "Displays/DisplaysTestSupport.h"
#include "Displays/ProjectorsManager.h"
#include "Platform/CancelToken.h"

namespace ProjectorsManagerTests {

namespace {

class ProjectorsManagerTest : public DisplaysTest {
protected:
    ProjectorsManager::Options options() {
        ProjectorsManager::Options options;
        options.client.timers = timers;
        options.search = [this](const std::vector<std::string>& broadcasts, std::chrono::milliseconds duration,
                                const CancelToken&) {
            searchedWith = broadcasts;
            searchedFor = duration;
            return answers;
        };
        return options;
    }

    std::vector<std::string> answers;
    std::vector<std::string> searchedWith;
    std::chrono::milliseconds searchedFor{0};
};

TEST_F(ProjectorsManagerTest, AddTrimsReturnsTheSavedClientAndSaves) {
    ProjectorsManager manager(options());
    QSignalSpy changed(&manager, &ProjectorsManager::clientsChanged);
    ProjectorClient* first = manager.add(" \t192.168.10.57 ");
    EXPECT_EQ(first->host(), QStringLiteral("192.168.10.57"));
    EXPECT_FALSE(first->started());
    EXPECT_EQ(Defaults::stringList(ProjectorsManager::key), QStringList{"192.168.10.57"});
    Defaults::set(ProjectorsManager::key, QStringList{"sentinel"});
    EXPECT_EQ(manager.add("192.168.10.57"), first);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Defaults::stringList(ProjectorsManager::key), QStringList{"sentinel"});  // not saved again
}

TEST_F(ProjectorsManagerTest, TheSavedHostsLoadInOrderAndRemovalKeepsThePassword) {
    Defaults::set(ProjectorsManager::key, QStringList{"10.0.0.9", "hall.local", "10.0.0.9"});
    keychain->store(DeviceSecret::projectors, "hall.local", DeviceSecret::label("hall.local"), "pw");
    ProjectorsManager manager(options());
    EXPECT_EQ(manager.hosts(), (std::vector<std::string>{"10.0.0.9", "hall.local", "10.0.0.9"}));
    manager.remove(manager.clients()[1]);
    EXPECT_EQ(Defaults::stringList(ProjectorsManager::key), (QStringList{"10.0.0.9", "10.0.0.9"}));
    EXPECT_EQ(keychain->items().size(), 1u);
    // Removal takes that client only, not another with the same host.
    manager.remove(manager.clients()[0]);
    EXPECT_EQ(manager.hosts(), std::vector<std::string>{"10.0.0.9"});
}

TEST_F(ProjectorsManagerTest, ASearchPublishesTheAnswersInAddressOrder) {
    answers = {"10.0.0.10", "10.0.0.9", "192.168.1.20", "10.0.0.100"};
    ProjectorsManager manager(options());
    QSignalSpy searching(&manager, &ProjectorsManager::searchingChanged);
    manager.search({"10.0.255.255"});
    EXPECT_TRUE(manager.searching());
    ASSERT_TRUE(eventually([&] { return !manager.searching(); }));
    EXPECT_EQ(manager.found(), (std::vector<std::string>{"10.0.0.9", "10.0.0.10", "10.0.0.100", "192.168.1.20"}));
    EXPECT_EQ(searchedWith, std::vector<std::string>{"10.0.255.255"});
    EXPECT_EQ(searchedFor, std::chrono::milliseconds(12000));
    EXPECT_EQ(searching.count(), 2);
    // A later search replaces the list.
    answers = {};
    manager.search({});
    ASSERT_TRUE(eventually([&] { return !manager.searching(); }));
    EXPECT_TRUE(manager.found().empty());
}

}  // namespace

}  // namespace ProjectorsManagerTests
