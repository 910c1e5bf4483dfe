// Quitting while a keychain call waits for the keyring's own window: the wait is ended as a failed call, and
// a keyring that takes no notice does not keep the process from ending.
#include <gtest/gtest.h>

#include <QTest>

#include <condition_variable>
#include <mutex>

#include "Platform/Keychain.h"
#include "Platform/KeychainQueue.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Support/KeychainSupport.h"

namespace {

using namespace std::chrono_literals;
using Presence = KeychainBackend::Presence;

// A keyring whose reads wait until the test lets them go, whatever cancelWaits() asks.
class DeafBackend : public MemoryKeychainBackend {
public:
    Secret secret(const std::string& service, const std::string& account) override {
        std::unique_lock guard(m_lock);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(guard, [this] { return m_open; });
        --m_waiting;
        guard.unlock();
        return MemoryKeychainBackend::secret(service, account);
    }
    void open() {
        std::lock_guard guard(m_lock);
        m_open = true;
        m_changed.notify_all();
    }
    bool waiting() {
        std::lock_guard guard(m_lock);
        return m_waiting > 0;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_waiting = 0;
};

TEST(KeychainQueueFinish, AWaitingCallIsEndedAsFailed) {
    auto store = std::make_shared<MemoryKeychainBackend>();
    Keychain::setBackend(store);
    store->insert({"app.example.test", "a", "A", "1"});
    store->hold();
    std::optional<Presence> answer;
    QObject context;
    KeychainQueue::call(&context, [] { return Keychain::lookup("app.example.test", "a").presence; },
                        [&](Presence presence) { answer = presence; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->waitingCalls() == 1; }));
    EXPECT_TRUE(KeychainQueue::finish(1ms));
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }));
    // Dismissed is not "no item".
    EXPECT_EQ(answer, Presence::unknown);
    store->release();
    Keychain::setBackend(nullptr);
}

TEST(KeychainQueueFinish, AKeyringThatIgnoresTheCancelIsLeftBehind) {
    auto store = std::make_shared<DeafBackend>();
    Keychain::setBackend(store);
    KeychainQueue::post([] { Keychain::lookup("app.example.test", "a"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->waiting(); }));
    EXPECT_FALSE(KeychainQueue::finish(1ms));
    EXPECT_FALSE(KeychainQueue::idle());
    store->open();
    KeychainQueue::waitUntilIdle();
    Keychain::setBackend(nullptr);
}

}  // namespace
