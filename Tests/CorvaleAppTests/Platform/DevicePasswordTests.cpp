// The password a device client uses: what the user typed works whatever the keychain does, a read is made
// once and then served from memory, and a read that failed is asked again at the next fetch.
#include <gtest/gtest.h>

#include <QObject>
#include <QTest>

#include "Platform/DevicePassword.h"
#include "Platform/DeviceSecret.h"
#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Support/KeychainSupport.h"

namespace {

using Stored = MemoryKeychainBackend::StoredItem;
const std::string service = DeviceSecret::power;

class DevicePasswordTest : public ::testing::Test {
protected:
    void SetUp() override { Keychain::setBackend(store); }
    void TearDown() override {
        settleKeychain();
        Keychain::setBackend(nullptr);
    }

    // Fetches and waits for the answer.
    std::optional<std::string> fetch(DevicePassword& password) {
        std::optional<std::optional<std::string>> answer;
        password.fetch([&](std::optional<std::string> found) { answer = std::move(found); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }));
        return answer.value_or(std::nullopt);
    }
    // Sets and waits for the keychain's answer.
    bool set(DevicePassword& password, const std::string& text) {
        std::optional<bool> kept;
        password.set(text, [&](bool stored) { kept = stored; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return kept.has_value(); }));
        return kept.value_or(false);
    }

    QObject owner;
    std::shared_ptr<MemoryKeychainBackend> store = std::make_shared<MemoryKeychainBackend>();
};

TEST_F(DevicePasswordTest, WhatWasTypedIsUsedWhateverTheKeychainDoes) {
    for (const bool unreachable : {false, true}) {
        SCOPED_TRACE(unreachable ? "unreachable" : "refusing stores");
        DevicePassword::forgetSession();
        store->setStoresFail(!unreachable);
        store->setUnreachable(unreachable);
        store->insert({service, "10.0.0.5", "x", "saved before"});
        DevicePassword password(&owner, service, "10.0.0.5");
        EXPECT_FALSE(set(password, "typed"));
        EXPECT_TRUE(password.notKept());
        EXPECT_EQ(password.value(), "typed");
        const int reads = store->secretReads();
        EXPECT_EQ(fetch(password), "typed");
        EXPECT_EQ(store->secretReads(), reads);
        // Another client of the same device (a panel opened again) finds it too.
        DevicePassword again(&owner, service, "10.0.0.5");
        EXPECT_EQ(fetch(again), "typed");
        // Nothing saved before is lost.
        EXPECT_EQ(store->stored(service, "10.0.0.5"), "saved before");
        store->setStoresFail(false);
        store->setUnreachable(false);
        EXPECT_TRUE(set(password, "typed"));
        EXPECT_FALSE(password.notKept());
        EXPECT_EQ(store->stored(service, "10.0.0.5"), "typed");
        onKeychainThread([] { return Keychain::removePassword(service, "10.0.0.5"); });
    }
}

TEST_F(DevicePasswordTest, TheKeychainIsReadOnceAndAFailedReadIsAskedAgain) {
    DevicePassword password(&owner, service, "pdu.local");
    store->insert({service, "pdu.local", "x", "stored"});
    store->setUnreachable(true);
    EXPECT_EQ(fetch(password), std::nullopt);
    EXPECT_FALSE(password.known());
    store->setUnreachable(false);
    const int reads = store->secretReads();
    // Two fetches while the read is under way share it.
    std::vector<std::optional<std::string>> answers;
    password.fetch([&](auto found) { answers.push_back(found); });
    password.fetch([&](auto found) { answers.push_back(found); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{"stored", "stored"}));
    EXPECT_EQ(fetch(password), "stored");
    EXPECT_EQ(store->secretReads(), reads + 1);
    // Refused by the device: the keychain is asked again.
    password.forget();
    EXPECT_EQ(fetch(password), "stored");
    EXPECT_EQ(store->secretReads(), reads + 2);
}

TEST_F(DevicePasswordTest, AChangeOvertakesARead) {
    store->insert({service, "a", "x", "from a"});
    store->hold();
    DevicePassword password(&owner, service, "a");
    std::vector<std::optional<std::string>> answers;
    password.fetch([&](auto found) { answers.push_back(found); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->waitingCalls() == 1; }));
    // Typed while the keyring waits: the fetch gets what was typed, not the older item.
    password.set("typed");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], "typed");
    // Another device while a read waits: the read answers none for the device before.
    password.setAccount("b");
    password.fetch([&](auto found) { answers.push_back(found); });
    password.setAccount("a");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], std::nullopt);
    store->release();
    settleKeychain();
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(password.value(), "typed");
    EXPECT_EQ(store->stored(service, "a"), "typed");
}

TEST_F(DevicePasswordTest, AnEmptyPasswordIsNoneAndRemovesTheItem) {
    store->insert({service, "a", "x", "old"});
    DevicePassword password(&owner, service, "a");
    EXPECT_TRUE(set(password, ""));
    EXPECT_TRUE(password.known());
    EXPECT_EQ(password.value(), std::nullopt);
    EXPECT_FALSE(password.notKept());
    EXPECT_TRUE(store->items().empty());
}

}  // namespace
