// Device passwords: one per family and exact address, with the label the keychain shows; a failed write
// keeps the password saved before; the calls off the main thread keep their order.
#include <gtest/gtest.h>

#include <QObject>
#include <QTest>

#include <cstdlib>

#include "Platform/DeviceSecret.h"
#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Platform/SecretServiceBackend.h"
#include "Platform/Shell.h"
#include "Support/KeychainSupport.h"

namespace {

using Stored = MemoryKeychainBackend::StoredItem;
// The blocking calls, made where the application makes them: on the keychain's thread.
std::optional<std::string> get(const std::string& service, const std::string& account) {
    return onKeychainThread([&] { return DeviceSecret::get(service, account); });
}
bool set(const std::string& service, const std::string& account, const std::optional<std::string>& password) {
    return onKeychainThread([&] { return DeviceSecret::set(service, account, password); });
}

class DeviceSecretMemory : public ::testing::Test {
protected:
    void SetUp() override { Keychain::setBackend(store); }
    void TearDown() override {
        DeviceSecret::waitForPending();
        Keychain::setBackend(nullptr);
    }
    std::shared_ptr<MemoryKeychainBackend> store = std::make_shared<MemoryKeychainBackend>();
};

TEST_F(DeviceSecretMemory, OnePasswordPerServiceAndExactAccount) {
    set(DeviceSecret::projectors, "10.0.0.9", "pjlink-pw");
    EXPECT_EQ(get(DeviceSecret::projectors, "10.0.0.9"), "pjlink-pw");
    EXPECT_EQ(get(DeviceSecret::power, "10.0.0.9"), std::nullopt);
    EXPECT_EQ(get(DeviceSecret::projectors, " 10.0.0.9"), std::nullopt);
    set(DeviceSecret::projectors, "10.0.0.9", "second");
    set(DeviceSecret::projectors, "hall.local", "p\u00E4ss \u2014 w\u00F6rd");
    EXPECT_EQ(store->items(), (std::vector<Stored>{
                                  {DeviceSecret::projectors, "10.0.0.9", "Vantrel \u2014 10.0.0.9", "second"},
                                  {DeviceSecret::projectors, "hall.local", "Vantrel \u2014 hall.local",
                                   "p\u00E4ss \u2014 w\u00F6rd"}}));
    EXPECT_EQ(get(DeviceSecret::projectors, "hall.local"), "p\u00E4ss \u2014 w\u00F6rd");
    set(DeviceSecret::projectors, "10.0.0.9", "");
    set(DeviceSecret::projectors, "hall.local", std::nullopt);
    EXPECT_TRUE(store->items().empty());
}

TEST_F(DeviceSecretMemory, AFailedWriteKeepsTheSavedPasswordAndSaysSo) {
    EXPECT_TRUE(set(DeviceSecret::power, "10.0.0.5", "old"));
    store->setStoresFail(true);
    EXPECT_FALSE(set(DeviceSecret::power, "10.0.0.5", "new"));
    EXPECT_EQ(get(DeviceSecret::power, "10.0.0.5"), "old");
    store->setUnreachable(true);
    EXPECT_FALSE(set(DeviceSecret::power, "10.0.0.5", std::nullopt));
    store->setUnreachable(false);
    EXPECT_EQ(get(DeviceSecret::power, "10.0.0.5"), "old");
    EXPECT_TRUE(set(DeviceSecret::power, "10.0.0.5", std::nullopt));
    EXPECT_TRUE(set(DeviceSecret::power, "10.0.0.5", std::nullopt));  // nothing to remove is no failure
}

TEST_F(DeviceSecretMemory, AFailedReadIsToldApartFromNoneStored) {
    store->insert({DeviceSecret::qsys, "core", "x", "\xFF\xFE"});
    store->insert({DeviceSecret::qsys, "kept", "x", "pw"});
    const auto find = [](const std::string& account) {
        return onKeychainThread([&] { return DeviceSecret::find(DeviceSecret::qsys, account); });
    };
    struct Case {
        const char* account;
        bool unreachable;
        std::optional<std::string> password;
        bool failed;
    };
    for (const Case& c : {Case{"kept", false, "pw", false}, Case{"core", false, std::nullopt, false},
                          Case{"nothing", false, std::nullopt, false}, Case{"kept", true, std::nullopt, true}}) {
        SCOPED_TRACE(c.account);
        store->setUnreachable(c.unreachable);
        const auto answer = find(c.account);
        EXPECT_EQ(answer.password, c.password);
        EXPECT_EQ(answer.failed, c.failed);
    }
}

TEST_F(DeviceSecretMemory, CallsOffTheMainThreadKeepTheirOrderAndAnswerOnIt) {
    QObject context;
    std::vector<std::optional<std::string>> reads;
    std::optional<bool> kept;
    DeviceSecret::read(DeviceSecret::projectors, "10.0.0.9", &context,
                       [&](DeviceSecret::Answer answer) { reads.push_back(answer.password); });
    DeviceSecret::write(DeviceSecret::projectors, "10.0.0.9", "typed", &context, [&](bool stored) { kept = stored; });
    DeviceSecret::read(DeviceSecret::projectors, "10.0.0.9", &context, [&](DeviceSecret::Answer answer) {
        EXPECT_EQ(QThread::currentThread(), context.thread());
        reads.push_back(answer.password);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads.size() == 2; }));
    EXPECT_EQ(reads, (std::vector<std::optional<std::string>>{std::nullopt, "typed"}));
    EXPECT_EQ(kept, true);
    // An answer for a context that is gone goes nowhere.
    bool answered = false;
    {
        QObject gone;
        DeviceSecret::read(DeviceSecret::projectors, "10.0.0.9", &gone, [&](auto) { answered = true; });
    }
    DeviceSecret::waitForPending();
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

// The real Secret Service, only in the throw-away keyring that scripts/test sets up.
TEST(DeviceSecretSecretService, RoundTripWithTheLabel) {
    if (!std::getenv("VANTREL_TEST_KEYRING") || !std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no throw-away Secret Service: run through scripts/test (dbus-run-session + with-keyring)";
    if (!SecretServiceBackend::reachable()) GTEST_SKIP() << "no Secret Service answers on the session bus";
    Keychain::setBackend(std::make_shared<SecretServiceBackend>());
    const std::string account = "10.77.0.9";
    set(DeviceSecret::projectors, account, "first");
    set(DeviceSecret::projectors, account, "s\u00E9cond");
    EXPECT_EQ(get(DeviceSecret::projectors, account), "s\u00E9cond");
    EXPECT_EQ(get(DeviceSecret::power, account), std::nullopt);
    EXPECT_EQ(Shell::run("/usr/bin/secret-tool", {"lookup", "service", DeviceSecret::projectors, "account", account}),
              "s\u00E9cond");
    const std::string items =
        Shell::run("/usr/bin/secret-tool", {"search", "--all", "service", DeviceSecret::projectors, "account", account});
    EXPECT_NE(items.find("label = Vantrel \u2014 10.77.0.9"), std::string::npos) << items;
    // One item: the second write replaced the first.
    std::size_t count = 0;
    for (std::size_t at = items.find("label = "); at != std::string::npos; at = items.find("label = ", at + 1)) ++count;
    EXPECT_EQ(count, 1u) << items;
    set(DeviceSecret::projectors, account, "");
    EXPECT_EQ(get(DeviceSecret::projectors, account), std::nullopt);
    Keychain::setBackend(nullptr);
}

}  // namespace
