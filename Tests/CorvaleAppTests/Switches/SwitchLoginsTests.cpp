// The switch families' logins in the keychain: a store goes over the item saved before, and an item is
// removed only once the login that replaces it is kept.
#include <gtest/gtest.h>

#include <QObject>

#include <nlohmann/json.hpp>

#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Support/KeychainSupport.h"
#include "Switches/SwitchLogins.h"

namespace SwitchLoginsTests {

namespace {

const std::string service_ = "app.brenmoor.Vantrel.switch-logins-test";
const std::string mac = "0050c2aabbcc";
const std::string host = "10.0.0.5";

std::string secret(const std::string& user, const std::string& password) {
    return nlohmann::json{{"user", user}, {"password", password}}.dump();
}

class SwitchLoginsTest : public ::testing::Test {
protected:
    void SetUp() override { Keychain::setBackend(keychain); }
    void TearDown() override {
        settleKeychain();
        Keychain::setBackend(nullptr);
    }

    // What the keychain holds, by account.
    std::map<std::string, std::string> items() const {
        std::map<std::string, std::string> out;
        for (const auto& item : keychain->items())
            if (item.service == service_ && item.account) out[*item.account] = item.secret;
        return out;
    }

    std::shared_ptr<MemoryKeychainBackend> keychain = std::make_shared<MemoryKeychainBackend>();
    QObject context;
};

TEST_F(SwitchLoginsTest, AStoreGoesOverTheItemBeforeAndTheHostItemGoesOnlyOnceTheMACItemIsKept) {
    using Items = std::map<std::string, std::string>;
    const std::string old = secret("admin", "old"), older = secret("admin", "older"), typed = secret("tech", "new");
    struct Case {
        const char* what;
        Items before;
        bool byMAC;  // the switch's MAC is known
        bool refused;
        Items after;
    };
    const Case cases[] = {
        {"re-save under the MAC, refused", {{"mac:" + mac, old}, {"host:" + host, older}}, true, true,
         {{"mac:" + mac, old}, {"host:" + host, older}}},
        {"move from the address to the MAC, refused", {{"host:" + host, old}}, true, true, {{"host:" + host, old}}},
        {"re-save under the address, refused", {{"host:" + host, old}}, false, true, {{"host:" + host, old}}},
        {"move from the address to the MAC, kept", {{"host:" + host, old}}, true, false, {{"mac:" + mac, typed}}},
        {"re-save under the MAC, kept", {{"mac:" + mac, old}}, true, false, {{"mac:" + mac, typed}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        keychain->removeAll(service_);
        for (const auto& [account, data] : c.before) keychain->insert({service_, account, "Vantrel \u2014 Test old", data});
        keychain->setStoresFail(c.refused);
        SwitchLogins logins(service_, "Vantrel \u2014 Test ");
        const std::optional<std::string> switchMAC = c.byMAC ? std::optional(mac) : std::nullopt;
        std::optional<bool> told;
        logins.saveQueued(&context, {"tech", "new"}, switchMAC, host, "FOH", [&](bool firstRefusal) { told = firstRefusal; });
        settleKeychain();
        ASSERT_TRUE(told.has_value());
        EXPECT_EQ(*told, c.refused);
        EXPECT_EQ(items(), c.after);
        // The login serves this run either way; the key mark shows only what the keychain kept.
        EXPECT_EQ(logins.known(switchMAC, host).value_or(std::nullopt), (SwitchLogins::Login{"tech", "new"}));
        EXPECT_EQ(logins.kept(switchMAC, host), !c.refused);
    }
}

}  // namespace

}  // namespace SwitchLoginsTests
