// The keys of paired PCs in the keychain: one item per PC, each new key stored over the one before, read
// on every call.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Foundation/Text.h"
#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Platform/SecretServiceBackend.h"
#include "Platform/Shell.h"
#include "Relay/RelayKeyStore.h"
#include "Support/KeychainSupport.h"

namespace RelayKeyStoreTests {

namespace {

using WindowsRelay::Key;

// 32 bytes with a zero byte and bytes that are no text.
const Key kKey{std::string("\x00\x01\xFE\xFF", 4) + std::string(28, '\x80')};
const Key kOther{std::string(32, 'k')};

class RelayKeyStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Keychain::setBackend(memory); }
    void TearDown() override { Keychain::setBackend(nullptr); }
    std::shared_ptr<MemoryKeychainBackend> memory = std::make_shared<MemoryKeychainBackend>();
};

TEST_F(RelayKeyStoreTest, OneItemPerPCReplacedInPlace) {
    EXPECT_EQ(onKeychainThread([&] { return RelayKeyStore::key("R1"); }), std::nullopt);
    EXPECT_TRUE(onKeychainThread([&] { return RelayKeyStore::storeKey(std::nullopt, "R1", QString()); }));  // nothing to delete is fine
    EXPECT_TRUE(memory->items().empty());

    ASSERT_TRUE(onKeychainThread([&] { return RelayKeyStore::storeKey(kKey, "R1", "Stage-PC"); }));
    EXPECT_EQ(onKeychainThread([&] { return RelayKeyStore::key("R1"); }), kKey);
    ASSERT_TRUE(onKeychainThread([&] { return RelayKeyStore::storeKey(kOther, "R1", "Stage PC renamed"); }));
    ASSERT_TRUE(onKeychainThread([&] { return RelayKeyStore::storeKey(kKey, "R2", "FOH"); }));
    const auto items = memory->items();
    ASSERT_EQ(items.size(), 2u);
    const MemoryKeychainBackend::StoredItem r1{"app.brenmoor.Vantrel.winrelay", "R1",
                                               "Vantrel \u2014 Windows relay Stage PC renamed", kOther.bytes};
    EXPECT_EQ(std::count(items.begin(), items.end(), r1), 1);
    EXPECT_EQ(onKeychainThread([&] { return RelayKeyStore::key("R1"); }), kOther);

    // Read on every call: a key removed behind the service's back is gone at once.
    const int reads = memory->secretReads();
    EXPECT_TRUE(onKeychainThread([&] { return RelayKeyStore::key("R2"); }));
    EXPECT_TRUE(onKeychainThread([&] { return RelayKeyStore::key("R2"); }));
    EXPECT_EQ(memory->secretReads(), reads + 2);
    onKeychainThread([&] { return RelayKeyStore::storeKey(std::nullopt, "R2", QString()); });
    EXPECT_EQ(onKeychainThread([&] { return RelayKeyStore::key("R2"); }), std::nullopt);
    EXPECT_EQ(memory->items().size(), 1u);
}

TEST_F(RelayKeyStoreTest, ARefusedStoreIsReportedAndKeepsTheKeySavedBefore) {
    ASSERT_TRUE(onKeychainThread([&] { return RelayKeyStore::storeKey(kKey, "R1", "Stage-PC"); }));
    memory->setStoresFail(true);
    EXPECT_FALSE(onKeychainThread([&] { return RelayKeyStore::storeKey(kOther, "R1", "Stage-PC"); }));
    EXPECT_EQ(onKeychainThread([&] { return RelayKeyStore::key("R1"); }), kKey);
    EXPECT_FALSE(onKeychainThread([&] { return RelayKeyStore::storeKey(kKey, "R2", "FOH"); }));
    EXPECT_EQ(onKeychainThread([&] { return RelayKeyStore::key("R2"); }), std::nullopt);
}

// The real Secret Service, inside the throw-away keyring of scripts/test only.
TEST(RelayKeyStoreSecretService, RoundTrip) {
    if (!std::getenv("VANTREL_TEST_KEYRING") || !std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no throw-away Secret Service: run through scripts/test (dbus-run-session + with-keyring)";
    if (!SecretServiceBackend::reachable()) GTEST_SKIP() << "no Secret Service answers on the session bus";
    Keychain::setBackend(std::make_shared<SecretServiceBackend>());
    const std::string service = RelayKeyStore::service;
    onKeychainThread([&] { return Keychain::remove(service); });

    ASSERT_TRUE(onKeychainThread([&] { return RelayKeyStore::storeKey(kOther, "RELAY-T", "First"); }));
    ASSERT_TRUE(onKeychainThread([&] { return RelayKeyStore::storeKey(kKey, "RELAY-T", "WIN-PC"); }));
    EXPECT_EQ(onKeychainThread([&] { return RelayKeyStore::key("RELAY-T"); }), kKey);
    std::vector<std::string> described;
    for (const auto& line : Text::lines(Shell::run("/usr/bin/secret-tool", {"search", "--all", "service", service})))
        if (line.rfind("label = ", 0) == 0 || line.rfind("attribute.account = ", 0) == 0) described.push_back(line);
    EXPECT_EQ(described, (std::vector<std::string>{"label = Vantrel \u2014 Windows relay WIN-PC", "attribute.account = RELAY-T"}));

    onKeychainThread([&] { return RelayKeyStore::storeKey(std::nullopt, "RELAY-T", QString()); });
    EXPECT_EQ(onKeychainThread([&] { return RelayKeyStore::key("RELAY-T"); }), std::nullopt);
    EXPECT_FALSE(onKeychainThread([&] { return Keychain::exists(service); }));
    Keychain::setBackend(nullptr);
}

}  // namespace

}  // namespace RelayKeyStoreTests
