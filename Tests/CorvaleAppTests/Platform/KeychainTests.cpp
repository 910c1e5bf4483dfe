#include <gtest/gtest.h>

#include <cstdlib>

#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Platform/SecretServiceBackend.h"
#include "Platform/Shell.h"
#include "Foundation/Text.h"

namespace {

using Keychain::Credentials;
using Stored = MemoryKeychainBackend::StoredItem;

const std::string current = Keychain::currentService;
const std::string former = Keychain::formerService;
const std::string label = Keychain::adminLabel;

class KeychainMemory : public ::testing::Test {
protected:
    void SetUp() override { Keychain::setBackend(store); }
    void TearDown() override { Keychain::setBackend(nullptr); }
    std::shared_ptr<MemoryKeychainBackend> store = std::make_shared<MemoryKeychainBackend>();
};

TEST_F(KeychainMemory, SaveThenLoad) {
    EXPECT_EQ(Keychain::load(), std::nullopt);
    EXPECT_TRUE(Keychain::save({"admin", "pässwörd"}));
    EXPECT_EQ(Keychain::load(), (Credentials{"admin", "pässwörd"}));
    EXPECT_EQ(store->items(), (std::vector<Stored>{{current, "admin", label, "pässwörd"}}));
}

TEST_F(KeychainMemory, AFormerItemIsMovedToTheCurrentServiceOnLoad) {
    store->insert({former, "olduser", "Corvale (administrator password)", "oldpw"});
    EXPECT_EQ(Keychain::load(), (Credentials{"olduser", "oldpw"}));
    EXPECT_TRUE(Keychain::exists(current));
    EXPECT_FALSE(Keychain::exists(former));
    EXPECT_EQ(store->items(), (std::vector<Stored>{{current, "olduser", label, "oldpw"}}));
}

TEST_F(KeychainMemory, TheCurrentItemWinsAndTheFormerOneIsLeftAlone) {
    store->insert({former, "olduser", "old", "oldpw"});
    store->insert({current, "admin", label, "pw"});
    EXPECT_EQ(Keychain::load(), (Credentials{"admin", "pw"}));
    EXPECT_TRUE(Keychain::exists(former));
}

TEST_F(KeychainMemory, SaveLeavesExactlyOneItemUnderTheCurrentService) {
    store->insert({former, "olduser", "old", "oldpw"});
    store->insert({former, "other", "old", "otherpw"});
    store->insert({current, "someone", label, "pw1"});
    store->insert({current, "admin", label, "pw2"});
    store->insert({current, std::nullopt, "no account", "pw3"});
    EXPECT_TRUE(Keychain::save({"admin", "new"}));
    EXPECT_EQ(store->items(), (std::vector<Stored>{{current, "admin", label, "new"}}));
}

TEST_F(KeychainMemory, AFailedStoreKeepsThePasswordSavedBefore) {
    store->insert({current, "admin", label, "old"});
    store->insert({former, "olduser", "old", "oldpw"});
    const auto before = store->items();
    store->setStoresFail(true);
    EXPECT_FALSE(Keychain::save({"admin", "new"}));
    EXPECT_FALSE(Keychain::save({"other", "new"}));
    EXPECT_EQ(store->items(), before);
}

TEST_F(KeychainMemory, AFailedMoveKeepsTheFormerItem) {
    store->insert({former, "olduser", "old", "oldpw"});
    store->setStoresFail(true);
    EXPECT_EQ(Keychain::load(), (Credentials{"olduser", "oldpw"}));
    EXPECT_EQ(store->items(), (std::vector<Stored>{{former, "olduser", "old", "oldpw"}}));
}

TEST_F(KeychainMemory, ExistsReadsNoSecret) {
    EXPECT_FALSE(Keychain::exists(current));
    store->insert({current, "admin", label, "pw"});
    EXPECT_TRUE(Keychain::exists(current));
    EXPECT_FALSE(Keychain::exists(former));
    EXPECT_EQ(store->secretReads(), 0);
}

TEST_F(KeychainMemory, RemovingAServiceTakesEveryAccountAndAnEmptyServiceIsFine) {
    store->insert({current, "a", label, "1"});
    store->insert({current, "b", label, "2"});
    store->insert({former, "c", label, "3"});
    Keychain::remove("no.such.service");
    EXPECT_EQ(store->items().size(), 3u);
    Keychain::remove(current);
    EXPECT_EQ(store->items(), (std::vector<Stored>{{former, "c", label, "3"}}));
}

TEST_F(KeychainMemory, OnlyItemsWithAnAccountAndUtf8SecretsReadAsCredentials) {
    struct Case {
        std::optional<std::string> account;
        std::string secret;
        std::optional<Credentials> expected;
    };
    const Case cases[] = {
        {std::nullopt, "pw", std::nullopt},
        {"admin", "bad \xFF byte", std::nullopt},
        {"admin", "cut \xE2\x82", std::nullopt},
        {"admin", "overlong \xC0\xAF", std::nullopt},
        {"admin", "", Credentials{"admin", ""}},
        {"", "pw", Credentials{"", "pw"}},
        {"admin", "real \xEF\xBF\xBD replacement", Credentials{"admin", "real \xEF\xBF\xBD replacement"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secret);
        Keychain::remove(current);
        store->insert({current, c.account, label, c.secret});
        EXPECT_EQ(Keychain::load(current), c.expected);
        EXPECT_EQ(Keychain::load(), c.expected);
    }
}

TEST_F(KeychainMemory, PerAccountPasswords) {
    const std::string service = "app.brenmoor.Vantrel.device";
    EXPECT_EQ(Keychain::password(service, "a"), std::nullopt);
    EXPECT_TRUE(Keychain::setPassword(service, "a", "Device A", "1"));
    EXPECT_TRUE(Keychain::setPassword(service, "b", "Device B", "2"));
    EXPECT_TRUE(Keychain::setPassword(service, "a", "Device A", "3"));
    EXPECT_EQ(Keychain::password(service, "a"), "3");
    EXPECT_EQ(Keychain::password(service, "b"), "2");
    Keychain::removePassword(service, "a");
    EXPECT_EQ(Keychain::password(service, "a"), std::nullopt);
    EXPECT_EQ(Keychain::password(service, "b"), "2");
}

// The keychain of a real Secret Service. It runs only inside the throw-away keyring that scripts/test sets up
// (scripts/with-keyring marks it), never against a user's own keyring, whose saved password it would replace.
// CTest runs tests in parallel processes: everything that touches the administrator items is one test.
class KeychainSecretService : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("VANTREL_TEST_KEYRING") || !std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "no throw-away Secret Service: run through scripts/test (dbus-run-session + with-keyring)";
        if (!SecretServiceBackend::reachable()) GTEST_SKIP() << "no Secret Service answers on the session bus";
        Keychain::setBackend(std::make_shared<SecretServiceBackend>());
    }
    void TearDown() override { Keychain::setBackend(nullptr); }

    // secret-tool's report of the items of a service: the label and account lines (secrets left out).
    static std::vector<std::string> describe(const std::string& service) {
        std::vector<std::string> out;
        for (const auto& line : Text::lines(Shell::run("/usr/bin/secret-tool", {"search", "--all", "service", service})))
            if (line.rfind("label = ", 0) == 0 || line.rfind("attribute.account = ", 0) == 0) out.push_back(line);
        return out;
    }
};

TEST_F(KeychainSecretService, AdministratorPassword) {
    Keychain::remove(current);
    Keychain::remove(former);
    auto backend = Keychain::backend();

    // Save replaces every item of both services by one labelled item that secret-tool finds.
    ASSERT_TRUE(backend->store(current, "someone", label, "x"));
    ASSERT_TRUE(backend->store(former, "olduser", "Corvale", "y"));
    ASSERT_TRUE(Keychain::save({"admin", "pä$$ \"wörd\""}));
    EXPECT_EQ(describe(current),
              (std::vector<std::string>{"label = Vantrel (administrator password)", "attribute.account = admin"}));
    EXPECT_TRUE(describe(former).empty());
    EXPECT_EQ(Text::trimmedAll(Shell::run("/usr/bin/secret-tool", {"lookup", "service", current, "account", "admin"})),
              "pä$$ \"wörd\"");
    EXPECT_TRUE(Keychain::exists(current));
    EXPECT_EQ(Keychain::load(), (Credentials{"admin", "pä$$ \"wörd\""}));

    // Saving again for the same account replaces the item.
    ASSERT_TRUE(Keychain::save({"admin", "second"}));
    EXPECT_EQ(describe(current).size(), 2u);
    EXPECT_EQ(Keychain::load(current), (Credentials{"admin", "second"}));
    Keychain::remove(current);
    EXPECT_FALSE(Keychain::exists(current));
    EXPECT_EQ(Keychain::load(), std::nullopt);

    // The former product's item moves to the current service.
    ASSERT_TRUE(backend->store(former, "olduser", "Corvale", "oldpw"));
    EXPECT_TRUE(Keychain::exists(former));
    EXPECT_EQ(Keychain::load(), (Credentials{"olduser", "oldpw"}));
    EXPECT_FALSE(Keychain::exists(former));
    EXPECT_EQ(describe(current),
              (std::vector<std::string>{"label = Vantrel (administrator password)", "attribute.account = olduser"}));
    Keychain::remove(current);
}

TEST_F(KeychainSecretService, PerAccountPasswords) {
    const std::string service = "app.brenmoor.Vantrel.test-device";
    Keychain::remove(service);
    ASSERT_TRUE(Keychain::setPassword(service, "a", "Device A", "1"));
    ASSERT_TRUE(Keychain::setPassword(service, "b", "Device B", "2"));
    EXPECT_EQ(Keychain::password(service, "a"), "1");
    Keychain::removePassword(service, "a");
    EXPECT_EQ(Keychain::password(service, "a"), std::nullopt);
    EXPECT_EQ(Keychain::password(service, "b"), "2");
    Keychain::remove(service);
    EXPECT_FALSE(Keychain::exists(service));
}

}  // namespace
