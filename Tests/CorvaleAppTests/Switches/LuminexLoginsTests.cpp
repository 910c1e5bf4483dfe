// Switch logins in the keychain, the MAC learnt from the ARP table, and a switch found at a new address.
#include "Switches/LuminexServiceFixture.h"

#include <QTimer>

#include "Foundation/Text.h"
#include "Platform/SecretServiceBackend.h"
#include "Platform/Shell.h"
#include "Support/KeychainSupport.h"

namespace {

using namespace LuminexTesting;

const std::string service_ = LuminexService::keychainService;

TEST_F(LuminexServiceTest, AHostLoginMovesToTheMACWhenTheMACIsLearnt) {
    struct Case {
        const char* what;
        bool macItem;  // a login under the MAC exists already
    };
    for (const Case& c : {Case{"host item only", false}, Case{"both items", true}}) {
        SCOPED_TRACE(c.what);
        keychain->removeAll(service_);
        LuminexService::Switch record{Uuid::random(), "127.0.0.9", std::nullopt, std::nullopt, std::nullopt};
        Defaults::set(LuminexService::switchesKey,
                      QString::fromStdString(R"([{"host":"127.0.0.9","id":")" + record.id.string() + "\"}]"));
        makeService();
        service->saveLogin({"tech", "pw"}, record);
        settleKeychain();
        if (c.macItem) keychain->insert({service_, "mac:" + switchMAC, "Vantrel \u2014 Luminex old", R"({"user":"admin","password":"mac"})"});
        EXPECT_EQ(keychain->items()[0].label, "Vantrel \u2014 Luminex 127.0.0.9");
        setARP("? (127.0.0.9) at 0:50:c2:aa:bb:cc on en0 ifscope [ethernet]\n? (127.0.0.10) at (incomplete) on en0 ifscope [ethernet]\n");
        run([&](auto done) { service->learnMAC(record.id, done); });
        settleKeychain();
        EXPECT_EQ(saved(record.id).mac, switchMAC);
        std::vector<std::string> accounts;
        for (const auto& item : keychain->items()) accounts.push_back(*item.account);
        std::sort(accounts.begin(), accounts.end());
        if (c.macItem) {
            EXPECT_EQ(accounts, (std::vector<std::string>{"host:127.0.0.9", "mac:" + switchMAC}));
            EXPECT_EQ(savedLogin(saved(record.id)), (LuminexService::Login{"admin", "mac"}));
        } else {
            EXPECT_EQ(accounts, std::vector<std::string>{"mac:" + switchMAC});
            EXPECT_EQ(savedLogin(saved(record.id)), (LuminexService::Login{"tech", "pw"}));
        }
    }
}

TEST_F(LuminexServiceTest, ASwitchWithAKnownMACIsFoundAtItsNewAddress) {
    makeService();
    const Uuid id = Uuid::random();
    Defaults::set(LuminexService::switchesKey, QString::fromStdString(R"([{"host":"127.0.0.9","id":")" + id.string() +
                                                                      R"(","mac":")" + switchMAC + R"(","name":"FOH"}])"));
    makeService();
    struct Case {
        const char* what;
        std::string arp;
        std::string host;
        std::optional<std::string> lastAction;
    };
    const Case cases[] = {
        {"address shows another MAC, own MAC nowhere", "? (127.0.0.9) at 0:50:c2:0:0:1 on en0 ifscope [ethernet]\n", "127.0.0.9", std::nullopt},
        {"address still right", "? (127.0.0.9) at 0:50:c2:aa:bb:cc on en0 ifscope [ethernet]\n", "127.0.0.9", std::nullopt},
        {"moved", "? (127.0.0.12) at 00:50:C2:AA:BB:CC on en0 ifscope [ethernet]\n", "127.0.0.12", "FOH moved to 127.0.0.12 (found by MAC)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setARP(c.arp);
        run([&](auto done) { service->learnMAC(id, done); });
        EXPECT_EQ(saved(id).host, c.host);
        EXPECT_EQ(saved(id).mac, switchMAC);
        EXPECT_EQ(service->lastAction(), c.lastAction);
    }
    makeService();
    EXPECT_EQ(saved(id).host, "127.0.0.12");
}

TEST_F(LuminexServiceTest, ForgettingALoginDeletesBothItemsAndWaitsForASignIn) {
    makeService();
    LuminexService::Switch record{Uuid::random(), "127.0.0.9", switchMAC, "FOH", std::nullopt};
    keychain->insert({service_, "host:127.0.0.9", "old", R"({"user":"admin","password":"host"})"});
    // Found through the host while the MAC has no item, then by the MAC first.
    EXPECT_EQ(savedLogin(record), (LuminexService::Login{"admin", "host"}));
    keychain->insert({service_, "mac:" + switchMAC, "old", R"({"password":"mac","user":"admin"})"});
    makeService();
    EXPECT_EQ(savedLogin(record), (LuminexService::Login{"admin", "mac"}));
    service->forgetLogin(record);
    EXPECT_EQ(service->login(record), std::nullopt) << "forgotten at once";
    settleKeychain();
    EXPECT_TRUE(keychain->items().empty());
    EXPECT_EQ(savedLogin(record), std::nullopt);
    EXPECT_EQ(stateOf(record.id), State::needsLogin());

    // An empty password is a login.
    service->saveLogin({"admin", ""}, record);
    settleKeychain();
    EXPECT_EQ(Json::parse(keychain->items()[0].secret), (Json{{"user", "admin"}, {"password", ""}}));
    makeService();
    EXPECT_EQ(savedLogin(record), (LuminexService::Login{"admin", ""}));
    // Data that is no login counts as none.
    keychain->removeAll(service_);
    keychain->insert({service_, "mac:" + switchMAC, "odd", R"({"user":"admin"})"});
    makeService();
    EXPECT_EQ(savedLogin(record), std::nullopt);
}

TEST_F(LuminexServiceTest, LoginsAreReadOnceAndAKeychainThatWontKeepThemIsReportedOnce) {
    FakeLuminex::Switch::Options locked;
    locked.password = "secret";
    startFake(locked);
    makeService();
    const auto record = added();
    run([&](auto done) { service->logIn(record.id, "admin", "secret", done); });
    ASSERT_EQ(stateOf(record.id), State::ready());
    // Steady polling reads nothing from the keychain.
    const int reads = keychain->secretReads();
    for (int i = 0; i < 3; ++i) poll(record.id);
    EXPECT_EQ(keychain->secretReads(), reads);

    keychain->setStoresFail(true);
    EXPECT_EQ(service->keychainProblem(), std::nullopt);
    service->saveLogin({"admin", "secret"}, saved(record.id));
    settleKeychain();
    const auto problem = service->keychainProblem();
    EXPECT_EQ(problem, "The login couldn\u2019t be saved in the Keychain, so it is kept only until Vantrel quits.");
    // It still signs this run's requests.
    poll(record.id);
    EXPECT_EQ(stateOf(record.id), State::ready());
}

// A login typed at sign-in serves at once; a keychain that refuses to store it keeps the one saved before,
// which the next launch still finds, and the user is told where they typed it.
TEST_F(LuminexServiceTest, ASignInWhoseStoreIsRefusedKeepsTheLoginSavedBefore) {
    FakeLuminex::Switch::Options locked;
    locked.password = "secret";
    startFake(locked);
    const std::string before = R"({"user":"admin","password":"old"})";
    keychain->insert({service_, "mac:" + switchMAC, "Vantrel \u2014 Luminex old", before});
    makeService();
    const auto record = added();
    keychain->setStoresFail(true);
    run([&](auto done) { service->logIn(record.id, "admin", "secret", done); });
    settleKeychain();
    EXPECT_EQ(stateOf(record.id), State::ready());
    EXPECT_EQ(keychain->stored(service_, "mac:" + switchMAC), before);
    EXPECT_EQ(service->login(saved(record.id)), (LuminexService::Login{"admin", "secret"}));
    EXPECT_FALSE(service->loginKept(saved(record.id)));
    EXPECT_EQ(service->loginProblem(saved(record.id)),
              "The login couldn\u2019t be saved in the Keychain, so it is kept only until Vantrel quits.");
}

// A keyring out of reach (or locked, its window dismissed) gives no login for the polls, which do not ask
// it again every few seconds; the next start of polling does, and finds the saved login.
TEST_F(LuminexServiceTest, ALoginThatCouldNotBeReadIsAskedForAgainWhenPollingStartsAgain) {
    struct Case {
        const char* what;
        std::string password;  // the switch's
        State afterFailure;
    };
    const Case cases[] = {
        {"switch with a password", "secret", State::needsLogin()},
        {"switch open to the default login", "", State::ready()},
    };
    const Uuid id = Uuid::random();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.reset();
        fakes.clear();
        pending.clear();
        httpsPort = httpPort = 0;
        keychain->setUnreachable(false);
        keychain->removeAll(service_);
        FakeLuminex::Switch::Options options;
        options.password = c.password;
        startFake(options);
        const LuminexService::Login login{"admin", c.password};
        keychain->insert({service_, "mac:" + switchMAC, "Vantrel \u2014 Luminex FOH",
                          Json{{"user", login.user}, {"password", login.password}}.dump()});
        Defaults::set(LuminexService::switchesKey, QString::fromStdString(R"([{"host":"127.0.0.2","id":")" + id.string() +
                                                                          R"(","mac":")" + switchMAC + "\"}]"));
        keychain->setUnreachable(true);
        makeService();
        const auto roundOver = [&] { return QTest::qWaitFor([&] { return !pending.empty(); }, 60000); };
        service->startPolling();
        ASSERT_TRUE(roundOver());
        EXPECT_EQ(stateOf(id), c.afterFailure);
        EXPECT_EQ(service->login(saved(id)), std::nullopt);
        const int reads = keychain->secretReads();
        for (int round = 0; round < 3; ++round) {
            firePending();
            ASSERT_TRUE(roundOver());
        }
        EXPECT_EQ(keychain->secretReads(), reads) << "a poll asked the keychain again";

        keychain->setUnreachable(false);
        service->stopPolling();
        firePending();
        service->startPolling();
        ASSERT_TRUE(roundOver());
        EXPECT_GT(keychain->secretReads(), reads);
        EXPECT_EQ(service->login(saved(id)), login);
        EXPECT_EQ(stateOf(id), State::ready());
        service->stopPolling();
    }
}

// The desktop's keyring may wait for its own window (unlock, a new keyring) for as long as the user leaves
// it open: a switch's first poll and a sign-in leave the main thread serving meanwhile, and go on once it
// has answered.
TEST_F(LuminexServiceTest, AKeyringThatWaitsHoldsNeitherTheFirstPollNorTheSignIn) {
    FakeLuminex::Switch::Options locked;
    locked.password = "secret";
    startFake(locked);
    makeService();
    const int mainThreadCallsBefore = keychain->mainThreadCalls();
    keychain->hold();
    const auto record = service->add("127.0.0.2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return keychain->waitingCalls() == 1; }, 60000));
    bool served = false;
    QTimer::singleShot(0, [&] { served = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return served; }, 60000));
    EXPECT_TRUE(fake().log().isEmpty()) << "the first request waits for the switch's login";
    EXPECT_FALSE(service->loginKept(record));
    keychain->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stateOf(record.id) == State::needsLogin(); }, 60000));

    // Signing in needs no keychain read; its store waits, and the switch is read meanwhile.
    keychain->hold();
    run([&](auto done) { service->logIn(record.id, "admin", "secret", done); });
    EXPECT_EQ(stateOf(record.id), State::ready());
    EXPECT_EQ(keychain->waitingCalls(), 1);
    EXPECT_FALSE(service->loginKept(saved(record.id))) << "no key mark before the keychain has the login";
    keychain->release();
    settleKeychain();
    EXPECT_TRUE(service->loginKept(saved(record.id)));
    EXPECT_EQ(keychain->mainThreadCalls(), mainThreadCallsBefore);
}

// The real Secret Service, inside the throw-away keyring of scripts/test only.
TEST(LuminexLoginsSecretService, RoundTrip) {
    if (!std::getenv("VANTREL_TEST_KEYRING") || !std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no throw-away Secret Service: run through scripts/test (dbus-run-session + with-keyring)";
    if (!SecretServiceBackend::reachable()) GTEST_SKIP() << "no Secret Service answers on the session bus";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Defaults::setFolder(folder.path());
    Keychain::setBackend(std::make_shared<SecretServiceBackend>());
    onKeychainThread([] { return Keychain::remove(service_); });
    const auto describe = [&] {
        std::vector<std::string> out;
        for (const auto& line : Text::lines(Shell::run("/usr/bin/secret-tool", {"search", "--all", "service", service_})))
            if (line.rfind("label = ", 0) == 0 || line.rfind("attribute.account = ", 0) == 0) out.push_back(line);
        return out;
    };
    const auto loginOf = [](LuminexService& luminex, const LuminexService::Switch& record) {
        std::optional<std::optional<LuminexService::Login>> answer;
        luminex.withLogin(record, [&](std::optional<LuminexService::Login> login) { answer = std::move(login); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 60000));
        return answer.value_or(std::nullopt);
    };
    LuminexService::Options options;
    options.eventsFolder = folder.filePath("events");
    {
        LuminexService luminex(options);
        luminex.saveLogin({"admin", "p\u00E4ss"}, {Uuid::random(), "127.0.0.9", std::nullopt, std::nullopt, std::nullopt});
        settleKeychain();
        EXPECT_EQ(describe(), (std::vector<std::string>{"label = Vantrel \u2014 Luminex 127.0.0.9", "attribute.account = host:127.0.0.9"}));
    }
    // Another run finds it through the host, then keeps it under the MAC once that is known.
    LuminexService luminex(options);
    LuminexService::Switch record{Uuid::random(), "127.0.0.9", switchMAC, "FOH", std::nullopt};
    EXPECT_EQ(loginOf(luminex, record), (LuminexService::Login{"admin", "p\u00E4ss"}));
    luminex.saveLogin({"admin", "p\u00E4ss2"}, record);
    settleKeychain();
    EXPECT_EQ(describe(), (std::vector<std::string>{"label = Vantrel \u2014 Luminex FOH", "attribute.account = mac:" + switchMAC}));
    LuminexService another(options);
    EXPECT_EQ(loginOf(another, record), (LuminexService::Login{"admin", "p\u00E4ss2"}));
    luminex.forgetLogin(record);
    settleKeychain();
    EXPECT_FALSE(onKeychainThread([] { return Keychain::exists(service_); }));
    Keychain::setBackend(nullptr);
}

}  // namespace
