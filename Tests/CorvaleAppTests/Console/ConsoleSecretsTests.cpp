// Device passwords in the keychain and user names by MAC address; a keychain that refuses to store keeps
// what it held and is reported once.
#include "Support/ConsoleTestSupport.h"

#include <QSignalSpy>

#include "Console/ConsoleManager.h"
#include "Console/ConsoleSecrets.h"
#include "Foundation/Text.h"
#include "Platform/SecretServiceBackend.h"
#include "Platform/Shell.h"
#include "Support/KeychainSupport.h"

namespace {

using Stored = MemoryKeychainBackend::StoredItem;

class ConsoleSecretsTest : public ConsoleTest {};

TEST_F(ConsoleSecretsTest, PasswordsFollowTheIdAndTheMAC) {
    auto device = consoleDevice(ConsoleDevice::Transport::tcp, "10.0.0.5", 4352);
    device.mac = "AA:BB:CC:DD:EE:FF";
    ASSERT_TRUE(onKeychainThread([&] { return ConsoleSecrets::savePassword(" pw ", device); }));
    EXPECT_EQ(keychain->items(),
              (std::vector<Stored>{{ConsoleSecrets::service, device.id.string(), ConsoleSecrets::label, " pw "},
                                   {ConsoleSecrets::service, "mac:aa:bb:cc:dd:ee:ff", ConsoleSecrets::label, " pw "}}));

    // A device made again for the same hardware finds it through the MAC; another spelling does not.
    auto again = consoleDevice(ConsoleDevice::Transport::tcp, "10.0.0.6", 4352);
    again.mac = "aa:bb:cc:dd:ee:ff";
    EXPECT_EQ(onKeychainThread([&] { return ConsoleSecrets::password(again); }), " pw ");
    EXPECT_TRUE(onKeychainThread([&] { return ConsoleSecrets::hasPassword(again); }));
    again.mac = "AA-BB-CC-DD-EE-FF";
    EXPECT_EQ(onKeychainThread([&] { return ConsoleSecrets::password(again); }), "");
    EXPECT_FALSE(onKeychainThread([&] { return ConsoleSecrets::hasPassword(again); }));

    // The id comes first; an empty password removes both.
    ASSERT_TRUE(onKeychainThread([&] { return ConsoleSecrets::set("own", again.id.string()); }));
    EXPECT_EQ(onKeychainThread([&] { return ConsoleSecrets::password(again); }), "own");
    ASSERT_TRUE(onKeychainThread([&] { return ConsoleSecrets::savePassword("", device); }));
    EXPECT_EQ(onKeychainThread([&] { return ConsoleSecrets::get(device.id.string()); }), std::nullopt);
    EXPECT_EQ(onKeychainThread([&] { return ConsoleSecrets::get("mac:aa:bb:cc:dd:ee:ff"); }), std::nullopt);

    // Without a MAC only the id is used; a secret that is not UTF-8 reads as none.
    device.mac.reset();
    ASSERT_TRUE(onKeychainThread([&] { return ConsoleSecrets::savePassword("x", device); }));
    EXPECT_EQ(keychain->items().size(), 2u);
    keychain->insert({ConsoleSecrets::service, std::string("bad"), ConsoleSecrets::label, "\xFF\xFE"});
    EXPECT_EQ(onKeychainThread([&] { return ConsoleSecrets::get("bad"); }), std::nullopt);
}

TEST_F(ConsoleSecretsTest, UsersByMAC) {
    auto device = consoleDevice(ConsoleDevice::Transport::telnet, "10.0.0.5", 23);
    device.mac = "AA:BB:CC:00:11:22";
    EXPECT_EQ(ConsoleSecrets::user(device), std::nullopt);
    ConsoleSecrets::saveUser("operator", "aa:bb:cc:00:11:22");
    EXPECT_EQ(ConsoleSecrets::user(device), "operator");  // keys are lower case
    device.user = "";
    EXPECT_EQ(ConsoleSecrets::user(device), "operator");
    device.user = "admin";
    EXPECT_EQ(ConsoleSecrets::user(device), "admin");
    ConsoleSecrets::saveUser("", "AA:BB:CC:00:11:22");
    device.user.reset();
    EXPECT_EQ(ConsoleSecrets::user(device), std::nullopt);

    // A value of another type under the key reads as empty and is replaced by the next save.
    Defaults::set(ConsoleSecrets::usersKey, QStringLiteral("not a map"));
    EXPECT_EQ(ConsoleSecrets::user(device), std::nullopt);
    ConsoleSecrets::saveUser("op", "aa:bb:cc:00:11:22");
    EXPECT_EQ(Defaults::textMap(ConsoleSecrets::usersKey), (std::map<std::string, std::string>{{"aa:bb:cc:00:11:22", "op"}}));
}

TEST_F(ConsoleSecretsTest, ARefusedStoreKeepsWhatWasSavedAndIsReportedOnce) {
    ConsoleManager manager;
    QSignalSpy reported(&manager, &ConsoleManager::passwordNotSaved);
    auto device = consoleDevice(ConsoleDevice::Transport::tcp, "10.0.0.5", 4352);
    device.mac = "AA:BB:CC:DD:EE:FF";
    manager.savePassword("one", device);
    settleKeychain();
    EXPECT_EQ(reported.count(), 0);
    keychain->setStoresFail(true);
    manager.savePassword("two", device);
    manager.savePassword("three", device);
    settleKeychain();
    EXPECT_EQ(keychain->stored(ConsoleSecrets::service, device.id.string()), "one");
    EXPECT_EQ(keychain->stored(ConsoleSecrets::service, "mac:aa:bb:cc:dd:ee:ff"), "one");
    manager.savePassword("", device);  // removing needs no store
    settleKeychain();
    EXPECT_TRUE(keychain->items().empty());
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported.at(0).at(0).toString(), ConsoleManager::passwordNotSavedText);
    EXPECT_EQ(logLines(*manager.session(device.id)),
              (std::vector<std::string>{"error " + ConsoleManager::passwordNotSavedText.toStdString()}));
}

// The real Secret Service, only in the throw-away keyring that scripts/test sets up.
TEST(ConsoleSecretsSecretService, StoredUnderTheServiceAndAccounts) {
    if (!std::getenv("VANTREL_TEST_KEYRING") || !std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no throw-away Secret Service: run through scripts/test (dbus-run-session + with-keyring)";
    if (!SecretServiceBackend::reachable()) GTEST_SKIP() << "no Secret Service answers on the session bus";
    Keychain::setBackend(std::make_shared<SecretServiceBackend>());
    auto device = consoleDevice(ConsoleDevice::Transport::tcp, "10.0.0.5", 4352);
    device.mac = "AA:BB:CC:DD:EE:01";
    ASSERT_TRUE(onKeychainThread([&] { return ConsoleSecrets::savePassword("pä ss", device); }));
    for (const std::string& account : {device.id.string(), std::string("mac:aa:bb:cc:dd:ee:01")})
        EXPECT_EQ(Shell::run("/usr/bin/secret-tool", {"lookup", "service", ConsoleSecrets::service, "account", account}),
                  "pä ss")
            << account;
    const std::string items =
        Shell::run("/usr/bin/secret-tool", {"search", "--all", "service", ConsoleSecrets::service, "account", device.id.string()});
    EXPECT_NE(items.find("label = Vantrel console device password"), std::string::npos) << items;
    EXPECT_EQ(onKeychainThread([&] { return ConsoleSecrets::password(device); }), "pä ss");
    ASSERT_TRUE(onKeychainThread([&] { return ConsoleSecrets::savePassword("", device); }));
    EXPECT_EQ(onKeychainThread([&] { return ConsoleSecrets::get(device.id.string()); }), std::nullopt);
    Keychain::setBackend(nullptr);
}

}  // namespace
