// Quitting while a keychain call waits for the keyring's own window does not wait for it.
#include <gtest/gtest.h>

#include <QTest>

#include "Platform/Keychain.h"
#include "Platform/KeychainQueue.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Support/KeychainSupport.h"

namespace {

using namespace std::chrono_literals;
using Presence = KeychainBackend::Presence;

// Quitting gives a call that waits for the keyring's window its grace, then leaves it behind: the window
// is not dismissed (gnome-keyring 42 ends itself when it is), and the process does not wait for it.
TEST(KeychainQueueFinish, ACallThatWaitsForTheKeyringIsLeftBehindAfterTheGrace) {
    auto store = std::make_shared<MemoryKeychainBackend>();
    Keychain::setBackend(store);
    store->hold();
    std::optional<Presence> answer;
    QObject context;
    KeychainQueue::call(&context, [] { return Keychain::lookup("app.example.test", "a").presence; },
                        [&](Presence presence) { answer = presence; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->waitingCalls() == 1; }));
    EXPECT_FALSE(KeychainQueue::finish(1ms));
    EXPECT_EQ(store->waitingCalls(), 1);  // still waiting: nothing dismissed it
    store->release();
    EXPECT_TRUE(KeychainQueue::finish(std::chrono::hours(1)));
    settleKeychain();
    EXPECT_EQ(answer, Presence::notFound);
    Keychain::setBackend(nullptr);
}

}  // namespace
