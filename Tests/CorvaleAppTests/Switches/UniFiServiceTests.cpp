// The UniFi service against the fake cloud on 127.0.0.1 (HTTPS, a leaf issued by a test authority the
// service is told to trust), with an in-memory keychain and a router MAC the test chooses.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

#include "Foundation/Text.h"
#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Platform/SecretServiceBackend.h"
#include "Platform/Shell.h"
#include "Support/KeychainSupport.h"
#include "Support/SteppedClocks.h"
#include "Switches/UniFiTestAccount.h"

namespace {

using Json = nlohmann::json;
using Location = UniFiService::Location;
using namespace std::chrono_literals;

class UniFiServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        Defaults::setFolder(folder.path());
        Keychain::setBackend(keychain);
        ASSERT_TRUE(UniFiTest::certificates().ok) << "openssl could not make the test certificates";
        cloud = std::make_unique<FakeUniFi::Cloud>(FakeUniFi::Cloud::Options{
            QHostAddress(QStringLiteral("127.0.0.1")), 0, UniFiTest::certificates().tls, UniFiTest::apiKey});
        UniFiTest::fill(*cloud);
        ASSERT_TRUE(cloud->listen());
    }
    void TearDown() override {
        service.reset();
        Keychain::setBackend(nullptr);
    }

    void storeKey(const std::string& key = UniFiTest::apiKey) {
        keychain->store(UniFiService::keychainService, UniFiService::keychainAccount, "label", key);
    }

    void makeService(const std::function<void(UniFiService::Options&)>& adjust = {}) {
        UniFiService::Options options;
        options.siteManagerBase = cloud->base();
        options.extraCACertificates = UniFiTest::certificates().trusted;
        options.readGatewayMAC = [mac = router] { return mac; };
        options.now = [this] { return clocks.date(); };
        options.monotonic = [this] { return clocks.steady; };
        if (adjust) adjust(options);
        service = std::make_unique<UniFiService>(options);
        // As the application model does at start-up.
        service->reloadKey();
        settleKeychain();
    }

    void saveKey(const std::optional<std::string>& key) {
        service->saveKey(key);
        settleKeychain();
    }

    void run(const std::function<void(UniFiService::Done)>& operation) {
        bool over = false;
        operation([&] { over = true; });
        // A hang guard only: a thousand pages over TLS take long in an instrumented build.
        ASSERT_TRUE(QTest::qWaitFor([&] { return over; }, 600000));
    }

    // Lets the load that a change of the current site starts run to its end.
    void settle() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !service->busy(); }, 60000));
        QCoreApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !service->busy(); }, 60000));
    }

    // A service with the key, connected, its site found by the router and loaded.
    void connected() {
        storeKey();
        makeService();
        run([&](auto done) { service->connectAccount(done); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return service->portMapUpdated().has_value() && !service->busy(); }, 60000));
    }

    QList<FakeHttp::Request> requests(const std::string& path) const {
        return cloud->server().requests(QByteArray::fromStdString(path));
    }
    // Identifiers that are only one path segment when encoded: "/", dot segments, "%".
    void oddIdentifiers() {
        auto& site = cloud->consoles["C1"].sites[0];
        site.id = "x/../y";
        site.devices[0]["id"] = "50%";
        site.devices[1]["id"] = "d/../../z";
        site.devices[2]["id"] = "..";
        site.clients[0]["uplinkDeviceId"] = "d/../../z";
        cloud->consoles["C2"].sites[0].id = "a%2Fb";
    }
    static std::string connector(const std::string& console) { return FakeUniFi::Cloud::connectorPath(console); }
    static std::string integration(const std::string& console) {
        return connector(console) + "/proxy/network/integration/v1/sites";
    }

    QTemporaryDir folder;
    std::shared_ptr<MemoryKeychainBackend> keychain = std::make_shared<MemoryKeychainBackend>();
    std::unique_ptr<FakeUniFi::Cloud> cloud;
    std::unique_ptr<UniFiService> service;
    std::optional<std::string> router = UniFiTest::routerMAC;
    SteppedClocks clocks;
};

// ---- The key and the account cache ----

TEST_F(UniFiServiceTest, SavedKeysAreTrimmedOfBlanksAndLineBreaksAndKeptInMemory) {
    makeService();
    EXPECT_FALSE(service->hasKey());
    saveKey(std::string(" \tkey-1\t\r\n"));
    EXPECT_TRUE(service->hasKey());
    EXPECT_EQ(service->loadKey(), "key-1");
    ASSERT_EQ(keychain->items().size(), 1u);
    EXPECT_EQ(keychain->items()[0].secret, "key-1");
    EXPECT_EQ(keychain->items()[0].account, "site-manager");
    EXPECT_EQ(keychain->items()[0].label, "Vantrel \u2014 UniFi Site Manager API key");
    // Read once: later requests take it from memory.
    const int reads = keychain->secretReads();
    service->loadKey();
    EXPECT_EQ(keychain->secretReads(), reads);

    // Blank, or holding a line break inside: no key at all (the old one is gone too).
    for (const std::string& key : {std::string("   "), std::string("ab\ncd"), std::string("ab\x01")}) {
        saveKey(std::string("old"));
        saveKey(key);
        EXPECT_FALSE(service->hasKey()) << key;
        EXPECT_TRUE(keychain->items().empty()) << key;
    }
    saveKey(std::string("k"));
    saveKey(std::nullopt);
    EXPECT_FALSE(service->hasKey());
    EXPECT_TRUE(keychain->items().empty());
}

// A pasted key the keychain does not keep (it refuses, or cannot be reached) is the one in use until
// Vantrel quits: the account loads with it and the sentence says so once. The key saved before stays in the
// keychain, and the next launch finds it.
TEST_F(UniFiServiceTest, APastedKeyTheKeychainDoesNotKeepIsUsedAndTheKeySavedBeforeStays) {
    const std::vector<std::pair<const char*, std::function<void(MemoryKeychainBackend&, bool)>>> faults = {
        {"refuses stores", [](MemoryKeychainBackend& k, bool on) { k.setStoresFail(on); }},
        {"out of reach", [](MemoryKeychainBackend& k, bool on) { k.setUnreachable(on); }},
    };
    for (const auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        service.reset();
        keychain = std::make_shared<MemoryKeychainBackend>();
        Keychain::setBackend(keychain);
        cloud->server().clearLog();
        storeKey("key-before");
        makeService();
        ASSERT_EQ(service->loadKey(), "key-before");
        fault(*keychain, true);

        std::optional<bool> kept;
        service->saveKey(" " + UniFiTest::apiKey + "\n", [&](bool k) { kept = k; });
        EXPECT_TRUE(service->hasKey()) << "the pasted key is in use at once";
        EXPECT_EQ(service->loadKey(), UniFiTest::apiKey);
        settleKeychain();
        EXPECT_EQ(kept, false);
        EXPECT_EQ(service->keyProblem(),
                  "The API key couldn\u2019t be saved in the Keychain, so it is kept only until Vantrel quits.");
        EXPECT_EQ(keychain->stored(UniFiService::keychainService, UniFiService::keychainAccount), "key-before");

        // Connecting keeps the pasted key: the keychain would answer with the key before (or nothing).
        run([&](auto done) { service->connectAccount(done); });
        EXPECT_EQ(service->error(), std::nullopt);
        EXPECT_EQ(service->consoles().size(), 2u);
        ASSERT_FALSE(requests("/v1/hosts").isEmpty());
        EXPECT_EQ(requests("/v1/hosts").last().header("x-api-key"), QByteArray::fromStdString(UniFiTest::apiKey));

        // Said once: a newer message takes its place, and the key's note does not come back.
        settle();
        run([&](auto done) { service->restart(service->devices().at(0), done); });
        EXPECT_EQ(service->keyProblem(), std::nullopt);
        run([&](auto done) { service->connectAccount(done); });
        EXPECT_EQ(service->keyProblem(), std::nullopt);
        EXPECT_EQ(service->loadKey(), UniFiTest::apiKey);
        settle();

        // The next launch finds the key saved before.
        fault(*keychain, false);
        makeService();
        EXPECT_EQ(service->loadKey(), "key-before");
    }
}

// Removing the key reports whether the keychain removed it; one it could not remove is still gone for this
// run, and found again by the next launch.
TEST_F(UniFiServiceTest, ARemovalTheKeychainCouldNotMakeIsReported) {
    storeKey();
    makeService();
    keychain->setUnreachable(true);
    std::optional<bool> kept;
    service->saveKey(std::nullopt, [&](bool k) { kept = k; });
    settleKeychain();
    EXPECT_EQ(kept, false);
    EXPECT_FALSE(service->hasKey());
    EXPECT_EQ(service->keyProblem(), std::nullopt);
    keychain->setUnreachable(false);
    service->reloadKey();
    settleKeychain();
    EXPECT_FALSE(service->hasKey());
    makeService();
    EXPECT_EQ(service->loadKey(), UniFiTest::apiKey);
}

// A read the keychain could not answer (locked, its window dismissed) is not "no key": the key in use stays
// and the account still loads; the next reload asks the keychain again and takes what it holds then.
TEST_F(UniFiServiceTest, AFailedReadIsNotTakenForNoKey) {
    storeKey();
    makeService();
    ASSERT_TRUE(service->hasKey());
    keychain->setUnreachable(true);
    const int reads = keychain->secretReads();
    run([&](auto done) { service->connectAccount(done); });
    EXPECT_GT(keychain->secretReads(), reads) << "a connect reads the key again";
    EXPECT_TRUE(service->hasKey());
    EXPECT_EQ(service->error(), std::nullopt);
    EXPECT_EQ(service->consoles().size(), 2u);
    settle();

    keychain->setUnreachable(false);
    storeKey("changed-key");
    service->reloadKey();
    settleKeychain();
    EXPECT_EQ(service->loadKey(), "changed-key");
}

// The desktop's keyring may wait for its own window (unlock, a new keyring) for as long as the user leaves
// it open: meanwhile start-up and Connect go on serving the window, and finish once it has answered.
TEST_F(UniFiServiceTest, AKeyringThatWaitsHoldsNeitherStartUpNorConnect) {
    storeKey();
    const int mainThreadCallsBefore = keychain->mainThreadCalls();
    keychain->hold();
    UniFiService::Options options;
    options.siteManagerBase = cloud->base();
    options.extraCACertificates = UniFiTest::certificates().trusted;
    options.readGatewayMAC = [mac = router] { return mac; };
    service = std::make_unique<UniFiService>(options);
    service->reloadKey();
    ASSERT_TRUE(QTest::qWaitFor([&] { return keychain->waitingCalls() == 1; }, 60000));
    bool served = false;
    QTimer::singleShot(0, [&] { served = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return served; }, 60000));
    EXPECT_FALSE(service->hasKey());

    bool over = false;
    service->connectAccount([&] { over = true; });
    served = false;
    QTimer::singleShot(0, [&] { served = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return served; }, 60000));
    EXPECT_TRUE(service->busy());
    EXPECT_TRUE(cloud->server().requests().isEmpty()) << "nothing goes out before the key is known";

    keychain->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return over; }, 60000));
    EXPECT_TRUE(service->hasKey());
    EXPECT_EQ(service->error(), std::nullopt);
    EXPECT_EQ(service->consoles().size(), 2u);
    EXPECT_EQ(keychain->mainThreadCalls(), mainThreadCallsBefore);
}

// A key the keyring did not give at start-up (its window dismissed) is found by the next connect.
TEST_F(UniFiServiceTest, AKeyTheKeyringDidNotGiveAtStartUpIsFoundByTheNextConnect) {
    storeKey();
    keychain->hold();
    UniFiService::Options options;
    options.siteManagerBase = cloud->base();
    options.extraCACertificates = UniFiTest::certificates().trusted;
    options.readGatewayMAC = [mac = router] { return mac; };
    service = std::make_unique<UniFiService>(options);
    service->reloadKey();
    ASSERT_TRUE(QTest::qWaitFor([&] { return keychain->waitingCalls() == 1; }, 60000));
    keychain->cancelWaits();
    keychain->release();
    settleKeychain();
    EXPECT_FALSE(service->hasKey());

    run([&](auto done) { service->connectAccount(done); });
    EXPECT_TRUE(service->hasKey());
    EXPECT_EQ(service->error(), std::nullopt);
    EXPECT_EQ(service->consoles().size(), 2u);
}

// A key saved while an older read of the keychain waits is not overwritten by that read's answer.
TEST_F(UniFiServiceTest, AReadQueuedBeforeASaveDoesNotBringTheOldKeyBack) {
    storeKey("old-key");
    makeService();
    keychain->hold();
    service->reloadKey();
    service->saveKey(std::nullopt);
    EXPECT_FALSE(service->hasKey()) << "the key in use goes at once";
    bool keyCameBack = false;
    QObject::connect(service.get(), &UniFiService::changed, [&] { keyCameBack = keyCameBack || service->hasKey(); });
    keychain->release();
    settleKeychain();
    EXPECT_FALSE(keyCameBack);
    EXPECT_FALSE(service->hasKey());
    EXPECT_EQ(service->loadKey(), std::nullopt);
}

TEST_F(UniFiServiceTest, AKeyWithAControlCharacterInTheKeychainCountsAsNone) {
    storeKey("abc\r\nX-Injected: 1");
    makeService();
    EXPECT_FALSE(service->hasKey());
    run([&](auto done) { service->connectAccount(done); });
    EXPECT_EQ(service->error(), "Add your UniFi API key first.");
    EXPECT_TRUE(cloud->server().requests().isEmpty());
}

TEST_F(UniFiServiceTest, ANewKeyForgetsTheAccountButKeepsTheSiteMaps) {
    connected();
    ASSERT_TRUE(service->current());
    ASSERT_FALSE(service->names().empty());
    ASSERT_TRUE(Defaults::contains(UniFiService::cacheKey));
    service->saveKey(std::string("another"));
    EXPECT_TRUE(service->consoles().empty());
    EXPECT_TRUE(service->accountSites().empty());
    EXPECT_TRUE(service->sitesByConsole().empty());
    EXPECT_FALSE(service->current());
    EXPECT_TRUE(service->devices().empty());
    EXPECT_TRUE(service->clients().empty());
    EXPECT_TRUE(service->portMap().empty());
    EXPECT_FALSE(Defaults::contains(UniFiService::cacheKey));
    EXPECT_FALSE(service->names().empty());
    EXPECT_FALSE(service->networks().empty());
    EXPECT_FALSE(service->clientNetworks().empty());
    EXPECT_FALSE(service->portVLANs().empty());
    // The load the change starts only empties the lists.
    cloud->server().clearLog();
    settle();
    EXPECT_TRUE(cloud->server().requests().isEmpty());
}

TEST_F(UniFiServiceTest, TheCacheShowsTheLastAccountUntilTheHostListAnswers) {
    connected();
    const Json cache = Json::parse(Defaults::value(UniFiService::cacheKey).toString().toStdString());
    EXPECT_EQ(cache["consoles"], Json::parse(R"([["C2","Office"],["C1","Stage UDM"]])"));
    ASSERT_EQ(cache["sites"].size(), 2u);
    EXPECT_EQ(cache["sites"][0], Json::parse(R"({"hostId":"C1","siteId":"sm-1","name":"Main stage","ref":"ab12cd","gatewayMAC":"74acb9000001","raw":""})"));
    EXPECT_EQ(cache["sites"][1], Json::parse(R"({"hostId":"C2","siteId":"sm-2","name":"Office","ref":"default","raw":""})"));

    // A new run whose host list fails shows the cached account, with empty raw records.
    service.reset();
    cloud->server().failPath("/v1/hosts", FakeHttp::Response::json("{}", 503));
    makeService();
    run([&](auto done) { service->connectAccount(done); });
    ASSERT_EQ(service->consoles().size(), 2u);
    EXPECT_EQ(service->consoles()[1], (UniFiService::Console{"C1", "Stage UDM"}));
    ASSERT_EQ(service->accountSites().size(), 2u);
    EXPECT_EQ(service->accountSites()[0].raw, "");
    EXPECT_EQ(service->error(), "UniFi returned HTTP 503. {}");
    EXPECT_FALSE(service->busy());
}

TEST_F(UniFiServiceTest, UnusableCachesAreIgnored) {
    storeKey();
    cloud->server().failPath("/v1/hosts", FakeHttp::Response::json("{}", 503), 10);
    const std::string site = R"({"hostId":"C9","siteId":"s","name":"N","raw":""})";
    const std::vector<std::pair<std::string, size_t>> cases{
        {R"({"consoles":[["C9","Nine"],["C8"]],"sites":[)" + site + "]}", 1},  // one entry of two elements
        {R"({"consoles":[["C9","Nine"]]})", 0},                                 // "sites" missing
        {R"({"consoles":[["C9",9]],"sites":[]})", 0},                           // not a list of texts
        {R"({"consoles":[["C9","Nine"]],"sites":[{"hostId":"C9"}]})", 0},       // a site without its keys
        {"not json", 0},
    };
    for (const auto& [text, consoles] : cases) {
        Defaults::set(UniFiService::cacheKey, QString::fromStdString(text));
        makeService();
        run([&](auto done) { service->connectAccount(done); });
        EXPECT_EQ(service->consoles().size(), consoles) << text;
        EXPECT_EQ(Defaults::value(UniFiService::cacheKey).toString().toStdString(), text) << "left in place";
    }
    // With consoles already listed, a second connect does not read the cache again.
    Defaults::set(UniFiService::cacheKey, QString::fromStdString(R"({"consoles":[["C9","Nine"],["C7","Seven"]],"sites":[]})"));
    makeService();
    run([&](auto done) { service->connectAccount(done); });
    ASSERT_EQ(service->consoles().size(), 2u);
    Defaults::set(UniFiService::cacheKey, QString::fromStdString(R"({"consoles":[["C5","Five"]],"sites":[]})"));
    run([&](auto done) { service->connectAccount(done); });
    EXPECT_EQ(service->consoles().size(), 2u);
}

// ---- Requests ----

TEST_F(UniFiServiceTest, FailedStatusesBecomeTheirMessages) {
    storeKey();
    makeService();
    std::string emoji;
    for (int i = 0; i < 320; ++i) emoji += "\xF0\x9F\x98\x80";
    const std::string longBody(1000, 'x');
    const std::vector<std::pair<FakeHttp::Response, std::string>> cases{
        {FakeHttp::Response::json("{}", 401), "UniFi rejected the API key (HTTP 401). Check it in unifi.ui.com \u2192 API."},
        {FakeHttp::Response::json("{}", 403), "UniFi rejected the API key (HTTP 403). Check it in unifi.ui.com \u2192 API."},
        {FakeHttp::Response::json("{}", 429), "UniFi rate limit reached \u2014 wait a minute and refresh."},
        {FakeHttp::Response::text("Internal error", 500), "UniFi returned HTTP 500. Internal error"},
        {FakeHttp::Response::text("\xFF\xFE\x00nope", 404), "UniFi returned HTTP 404. "},
        {FakeHttp::Response::text(QByteArray::fromStdString(longBody), 502), "UniFi returned HTTP 502. " + longBody.substr(0, 300)},
        {FakeHttp::Response::text(QByteArray::fromStdString(emoji), 500), "UniFi returned HTTP 500. " + emoji.substr(0, 300 * 4)},
    };
    for (const auto& [response, message] : cases) {
        cloud->server().failPath("/v1/hosts", response);
        run([&](auto done) { service->connectAccount(done); });
        EXPECT_EQ(service->error(), message);
        EXPECT_FALSE(service->busy());
    }
}

TEST_F(UniFiServiceTest, WithoutAKeyNothingIsSent) {
    makeService();
    run([&](auto done) { service->connectAccount(done); });
    EXPECT_TRUE(service->busy() == false);
    EXPECT_EQ(service->error(), "Add your UniFi API key first.");
    EXPECT_EQ(service->gatewayMAC(), UniFiTest::routerMAC);
    EXPECT_TRUE(cloud->server().requests().isEmpty());
}

TEST_F(UniFiServiceTest, RequestsCarryTheKeyAndJSONHeadersAndBodiesOnlyOnPOST) {
    connected();
    run([&](auto done) { service->powerCycle("d1", "Stage switch", 7, done); });
    bool sawPost = false;
    for (const auto& request : cloud->server().requests()) {
        EXPECT_EQ(request.header("x-api-key"), QByteArray::fromStdString(UniFiTest::apiKey));
        EXPECT_EQ(request.header("accept"), "application/json");
        const bool post = request.method == "POST";
        sawPost |= post;
        EXPECT_EQ(request.headers.contains("content-type"), post) << request.target.toStdString();
        EXPECT_EQ(request.body.isEmpty(), !post);
    }
    EXPECT_TRUE(sawPost);
}

TEST_F(UniFiServiceTest, SiteManagerListsFollowTheirTokensEncoded) {
    cloud->smPageSize = 1;
    connected();
    const auto hosts = requests("/v1/hosts");
    ASSERT_EQ(hosts.size(), 2);
    EXPECT_EQ(hosts[0].target, "/v1/hosts?pageSize=500");
    EXPECT_EQ(hosts[1].target, "/v1/hosts?pageSize=500&nextToken=p1%2B%2F%3D");
    EXPECT_EQ(service->consoles().size(), 2u);
    EXPECT_EQ(service->accountSites().size(), 2u);
}

TEST_F(UniFiServiceTest, SiteManagerPagesWithoutObjectsOrThatAreNoObject) {
    storeKey();
    makeService();
    // Page one: an object and a number (nothing taken) and a token; page two: a list (the end, no error).
    cloud->server().route("GET", "/v1/hosts", [](const FakeHttp::Request& request) {
        if (!request.queryValue("nextToken"))
            return FakeHttp::Response::json(R"({"data":[{"id":"C1"},7],"nextToken":"next"})");
        return FakeHttp::Response::json(R"([{"id":"C2"}])");
    });
    run([&](auto done) { service->connectAccount(done); });
    EXPECT_EQ(service->error(), std::nullopt);
    EXPECT_TRUE(service->consoles().empty());
    EXPECT_EQ(requests("/v1/hosts").size(), 2);

    // A page that is not JSON fails the list.
    cloud->server().route("GET", "/v1/hosts", [](const FakeHttp::Request&) { return FakeHttp::Response::text("<html>"); });
    run([&](auto done) { service->connectAccount(done); });
    EXPECT_EQ(service->error(), "The data couldn't be read because it isn't in the correct format.");
}

TEST_F(UniFiServiceTest, EndlessOrRepeatedTokensEndTheList) {
    storeKey();
    // A smaller limit than the default's 1,000 pages: each page is an HTTPS request of its own.
    const int limit = 25;
    makeService([&](UniFiService::Options& options) { options.maxPages = limit; });
    cloud->repeatedToken = true;
    run([&](auto done) { service->connectAccount(done); });
    EXPECT_EQ(service->error(), "UniFi sent more pages than expected.");
    EXPECT_EQ(requests("/v1/hosts").size(), 2);

    cloud->repeatedToken = false;
    cloud->endlessTokens = true;
    cloud->server().clearLog();
    run([&](auto done) { service->connectAccount(done); });
    EXPECT_EQ(service->error(), "UniFi sent more pages than expected.");
    EXPECT_EQ(requests("/v1/hosts").size(), limit);
}

TEST_F(UniFiServiceTest, IntegrationListsAreReadByOffsetToTheirTotal) {
    auto& site = cloud->consoles["C1"].sites[0];
    for (int i = 0; i < 447; ++i)
        site.clients.push_back(UniFiTest::client("x" + std::to_string(i), "Extra " + std::to_string(i), "WIRED", "10.9.0.1",
                                                 "02:00:00:00:00:00", "d1"));
    ASSERT_EQ(site.clients.size(), 450u);
    connected();
    EXPECT_EQ(service->clients().size(), 450u);
    QStringList queries;
    for (const auto& r : requests(integration("C1") + "/site-1/clients")) queries << QString::fromUtf8(r.query);
    EXPECT_EQ(queries, (QStringList{"offset=0&limit=200", "offset=200&limit=200", "offset=400&limit=200"}));

    // A server that sends fewer than asked is still read to the total.
    cloud->integrationPageSize = 150;
    cloud->server().clearLog();
    run([&](auto done) { service->loadCurrent(done); });
    EXPECT_EQ(service->clients().size(), 450u);
    EXPECT_EQ(requests(integration("C1") + "/site-1/clients").size(), 3);
}

TEST_F(UniFiServiceTest, IntegrationListsWithoutATotalOrWithAnEmptyPageEnd) {
    connected();
    const QByteArray clients = QByteArray::fromStdString(integration("C1") + "/site-1/clients");
    cloud->server().route("GET", clients, [](const FakeHttp::Request&) {
        return FakeHttp::Response::json(R"({"data":[{"id":"a"},{"id":"b"}]})");
    });
    cloud->server().clearLog();
    run([&](auto done) { service->loadCurrent(done); });
    EXPECT_EQ(service->clients().size(), 2u);
    EXPECT_EQ(cloud->server().requests(clients).size(), 1);

    cloud->server().route("GET", clients, [](const FakeHttp::Request& r) {
        return FakeHttp::Response::json(r.queryValue("offset") == "0" ? R"({"data":[{"id":"a"}],"totalCount":9})"
                                                                      : R"({"data":[],"totalCount":9})");
    });
    cloud->server().clearLog();
    run([&](auto done) { service->loadCurrent(done); });
    EXPECT_EQ(service->clients().size(), 1u);
    EXPECT_EQ(cloud->server().requests(clients).size(), 2);

    // A failure on the third page fails the whole list; the clients shown stay the old ones.
    cloud->server().route("GET", clients, [](const FakeHttp::Request& r) {
        if (r.queryValue("offset") == "2") return FakeHttp::Response::json("{}", 500);
        return FakeHttp::Response::json(R"({"data":[{"id":"p"}],"totalCount":5})");
    });
    run([&](auto done) { service->loadCurrent(done); });
    EXPECT_EQ(service->error(), "UniFi returned HTTP 500. {}");
    EXPECT_EQ(service->clients().size(), 1u);
}

TEST_F(UniFiServiceTest, RedirectsAreFollowedOnlyWithinTheSameOrigin) {
    FakeUniFi::Cloud other({QHostAddress(QStringLiteral("127.0.0.3")), 0, UniFiTest::certificates().tls, UniFiTest::apiKey});
    UniFiTest::fill(other);
    ASSERT_TRUE(other.listen());
    storeKey();
    makeService();

    // To another host: not followed, the key not sent, and the 3xx is the failure.
    FakeHttp::Response away = FakeHttp::Response::text("moved", 302);
    away.headers.append({"Location", other.server().url("/v1/hosts").toEncoded()});
    cloud->server().failPath("/v1/hosts", away);
    run([&](auto done) { service->connectAccount(done); });
    EXPECT_EQ(service->error(), "UniFi returned HTTP 302. moved");
    EXPECT_TRUE(other.server().requests().isEmpty());
    EXPECT_EQ(other.server().connectionsAccepted(), 0);

    // Within the same server: followed, with the key.
    FakeHttp::Response here = FakeHttp::Response::text("", 307);
    here.headers.append({QByteArray("Location"), QByteArray("/v1/hosts?pageSize=500")});
    cloud->server().failPath("/v1/hosts", here);
    run([&](auto done) { service->connectAccount(done); });
    EXPECT_EQ(service->error(), std::nullopt);
    EXPECT_EQ(service->consoles().size(), 2u);
}

TEST_F(UniFiServiceTest, TheCertificateIsCheckedInFull) {
    storeKey();
    makeService([](UniFiService::Options& options) { options.extraCACertificates.clear(); });
    run([&](auto done) { service->connectAccount(done); });
    ASSERT_TRUE(service->error());
    EXPECT_TRUE(cloud->server().requests().isEmpty());
}

// ---- Account loading and site detection ----

TEST_F(UniFiServiceTest, ConnectingListsTheAccountAndFindsTheSiteByItsRouter) {
    connected();
    EXPECT_EQ(service->consoles(), (std::vector<UniFiService::Console>{{"C2", "Office"}, {"C1", "Stage UDM"}}));
    ASSERT_EQ(service->accountSites().size(), 2u);
    EXPECT_FALSE(service->accountSites()[0].raw.empty());
    EXPECT_EQ(service->matchNote(), "Matched by router MAC");
    ASSERT_TRUE(service->current());
    EXPECT_EQ(service->current()->console.id, "C1");
    EXPECT_EQ(service->current()->site, (UniFi::Site{"site-1", "Main stage", "ab12cd"}));
    // Devices by name; the access point lists no ports and was not asked for its details.
    std::vector<std::string> names;
    for (const auto& d : service->devices()) names.push_back(d.displayName());
    EXPECT_EQ(names, (std::vector<std::string>{"Foyer AP", "Stage gateway", "Stage switch"}));
    EXPECT_EQ(service->devices()[2].ports.size(), 8u);
    EXPECT_TRUE(requests(integration("C1") + "/site-1/devices/ap1").isEmpty());
    EXPECT_EQ(requests(integration("C1") + "/site-1/devices/d1").size(), 1);
    // The classic maps of the site's reference.
    EXPECT_TRUE(service->legacyAvailable());
    EXPECT_EQ(requests(connector("C1") + "/proxy/network/api/s/ab12cd/stat/sta").size(), 1);
    ASSERT_TRUE(service->location(std::string("00-1B-21-00-00-07")));
    EXPECT_EQ(service->location(std::string("00-1B-21-00-00-07"))->port, 7);
    EXPECT_EQ(service->location(std::string("00-1B-21-00-00-07"))->switchDeviceID, "d1");
    EXPECT_EQ(service->name(std::string("001b.2100.0007")), "Lighting desk");
    EXPECT_EQ(service->clientNetworks().at("001b21000007"), (UniFi::ClientNetwork{"Stage", 20}));
    EXPECT_EQ(service->networks().size(), 2u);
    EXPECT_EQ(service->portMapUpdated(), clocks.date());
}

TEST_F(UniFiServiceTest, ConsolesAreSortedByNameKeepingTheListOrderOfEqualNames) {
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases{
        {{"beta", "Alpha", "alpha"}, {"Alpha", "alpha", "beta"}},
        {{"beta", "alpha", "Alpha"}, {"alpha", "Alpha", "beta"}},
    };
    storeKey();
    for (const auto& [given, sorted] : cases) {
        cloud->hosts.clear();
        for (size_t i = 0; i < given.size(); ++i)
            cloud->hosts.push_back({{"id", "H" + std::to_string(i)}, {"reportedState", {{"name", given[i]}}}});
        cloud->hosts.push_back({{"id", 42}, {"name", "numeric id"}});
        cloud->hosts.push_back({{"id", "0123456789abcdef01234567"}});
        makeService();
        run([&](auto done) { service->connectAccount(done); });
        std::vector<std::string> names;
        for (const auto& console : service->consoles()) names.push_back(console.name);
        std::vector<std::string> expected = sorted;
        expected.insert(expected.begin(), "0123456789\u2026");
        EXPECT_EQ(names, expected);
        EXPECT_EQ(service->consoleName("H0"), given[0]);
        EXPECT_EQ(service->consoleName("nope"), "Console");
    }
}

TEST_F(UniFiServiceTest, WithoutTheSiteListEachConsoleIsAskedAndSilentOnesAreMarked) {
    cloud->server().failPath("/v1/sites", FakeHttp::Response::json("{}", 500));
    cloud->consoles["C2"].answers = false;
    storeKey();
    makeService();
    run([&](auto done) { service->connectAccount(done); });
    ASSERT_EQ(service->accountSites().size(), 1u);
    EXPECT_EQ(service->accountSites()[0], (UniFi::AccountSite{"C1", "site-1", "Main stage", "ab12cd", std::nullopt, ""}));
    EXPECT_EQ(service->unreachable(), (std::set<std::string>{"C2"}));
    EXPECT_TRUE(Defaults::contains(UniFiService::cacheKey));
    // Detection still ran: no site names the router, but C1's host record does not either, so nothing matched.
    EXPECT_EQ(service->matchNote(), "No site on this account has this network's router \u2014 pick the site.");

    // A console that answers later stays marked; C1's memo is not asked again.
    cloud->consoles["C2"].answers = true;
    cloud->server().clearLog();
    cloud->server().failPath("/v1/sites", FakeHttp::Response::json("{}", 500));
    run([&](auto done) { service->connectAccount(done); });
    EXPECT_EQ(service->unreachable(), (std::set<std::string>{"C2"}));
    EXPECT_EQ(service->accountSites().size(), 2u);
    EXPECT_TRUE(requests(integration("C1")).isEmpty());

    // No consoles at all: no sites, and the cache says so.
    cloud->hosts.clear();
    cloud->server().failPath("/v1/sites", FakeHttp::Response::json("{}", 500));
    run([&](auto done) { service->connectAccount(done); });
    EXPECT_TRUE(service->accountSites().empty());
    EXPECT_EQ(Json::parse(Defaults::value(UniFiService::cacheKey).toString().toStdString()),
              Json::parse(R"({"consoles":[],"sites":[]})"));
}

TEST_F(UniFiServiceTest, DetectionNotes) {
    storeKey();
    router = std::nullopt;
    makeService();
    run([&](auto done) { service->connectAccount(done); });
    EXPECT_EQ(service->matchNote(), "Couldn't read this network's router MAC \u2014 pick the site.");
    EXPECT_FALSE(service->current());

    router = "aa:aa:aa:aa:aa:aa";
    makeService();
    run([&](auto done) { service->connectAccount(done); });
    EXPECT_EQ(service->matchNote(), "No site on this account has this network's router \u2014 pick the site.");
    EXPECT_FALSE(service->current());
}

TEST_F(UniFiServiceTest, TheRememberedChoiceComesFirst) {
    storeKey();
    Defaults::set(UniFiService::siteKeyPrefix + "74acb9000001", QStringLiteral("C2|site-2"));
    makeService();
    run([&](auto done) { service->connectAccount(done); });
    EXPECT_EQ(service->matchNote(), "Remembered for this network");
    ASSERT_TRUE(service->current());
    EXPECT_EQ(service->current()->site.id, "site-2");

    // Three parts, or a site that is gone: on to the account sites; the stored text stays.
    for (const QString& stored : {QStringLiteral("C2|site-2|x"), QStringLiteral("C2|gone"), QStringLiteral("C9|site-2")}) {
        Defaults::set(UniFiService::siteKeyPrefix + "74acb9000001", stored);
        makeService();
        run([&](auto done) { service->connectAccount(done); });
        EXPECT_EQ(service->matchNote(), "Matched by router MAC") << stored.toStdString();
        EXPECT_EQ(service->current()->site.id, "site-1");
        EXPECT_EQ(Defaults::stringValue(UniFiService::siteKeyPrefix + "74acb9000001"), stored);
    }
}

// Disabled: the site whose record names the router only deep inside is not matched yet (it ends with the
// no-site note); to be mended.
TEST_F(UniFiServiceTest, AccountSitesNameTheRouterInTheirGatewayOrAnywhereInTheirRecord) {
    storeKey();
    // No gateway MAC, but the router's MAC deep inside the record, in capitals with dashes.
    cloud->sites[0]["meta"].erase("gatewayMac");
    cloud->sites[0]["statistics"] = {{"gateway", {{"shortname", "UDMPRO"}, {"macs", {"74-AC-B9-00-00-01"}}}}};
    // A first candidate on a console that does not answer: its message stays, the next one wins.
    cloud->hosts.push_back({{"id", "C3"}, {"reportedState", {{"name", "Dark console"}}}});
    // One object (a bare braced list would insert each of its pairs as an element of its own).
    cloud->sites.insert(cloud->sites.begin(),
                        Json{{"hostId", "C3"}, {"siteId", "d"}, {"meta", {{"name", "default"}, {"gatewayMac", UniFiTest::routerMAC}}}});
    cloud->consoles["C3"].answers = false;
    makeService();
    run([&](auto done) { service->connectAccount(done); });
    EXPECT_EQ(service->matchNote(), "Matched by router MAC");
    ASSERT_TRUE(service->current());
    EXPECT_EQ(service->current()->site.id, "site-1");
    EXPECT_EQ(service->error(),
              "Dark console didn't answer through the UniFi cloud (offline, or its firmware is too old for the connector).");
}

TEST_F(UniFiServiceTest, ResolvingAnAccountSiteToTheConsolesSite) {
    storeKey();
    auto& sites = cloud->consoles["C2"].sites;
    sites = {UniFiTest::office(), UniFiTest::office()};
    sites[0].id = "D1";
    sites[0].name = "Default";
    sites[1].id = "S2";
    sites[1].name = "Stage";
    makeService();
    run([&](auto done) { service->connectAccount(done); });

    const std::vector<std::pair<UniFi::AccountSite, std::optional<std::string>>> cases{
        {{"C2", "X", "stage", std::nullopt, std::nullopt, ""}, "S2"},    // by name, ignoring case
        {{"C2", "D1", "Stage", std::nullopt, std::nullopt, ""}, "D1"},   // by identifier first
        {{"C2", "X", "Nothing", std::nullopt, std::nullopt, ""}, std::nullopt},  // two sites, no rule
        {{"C9", "D1", "Default", std::nullopt, std::nullopt, ""}, std::nullopt},  // no such console
    };
    for (const auto& [site, expected] : cases) {
        run([&, &site = site](auto done) { service->choose(site, done); });
        if (expected) {
            ASSERT_TRUE(service->current());
            EXPECT_EQ(service->current()->site.id, *expected) << site.name;
        }
        settle();
    }
    // A console with a single site: that site, whatever the names.
    run([&](auto done) { service->choose({"C1", "zzz", "Elsewhere", std::nullopt, std::nullopt, ""}, done); });
    EXPECT_EQ(service->current()->site.id, "site-1");
    settle();
}

TEST_F(UniFiServiceTest, ConsoleSearchReadsOneSitesDevicesAtATimeUntilTheRouter) {
    storeKey();
    cloud->sites.clear();  // no account site names the router
    cloud->hosts[0]["reportedState"]["mac"] = "74:AC:B9:00:00:01";
    cloud->hosts.push_back({{"id", 7}, {"reportedState", {{"mac", UniFiTest::routerMAC}}}});  // a numeric id: skipped
    auto& console = cloud->consoles["C1"];
    auto first = UniFiTest::office();
    first.id = "a";
    auto second = UniFiTest::mainStage();
    auto third = UniFiTest::office();
    third.id = "c";
    console.sites = {first, second, third};
    cloud->server().failPath(QByteArray::fromStdString(integration("C1") + "/a/devices"), FakeHttp::Response::json("{}", 500));
    makeService();
    run([&](auto done) { service->connectAccount(done); });
    EXPECT_EQ(service->matchNote(), "Matched by router MAC");
    ASSERT_TRUE(service->current());
    EXPECT_EQ(service->current()->site.id, "site-1");
    EXPECT_TRUE(requests(integration("C1") + "/c/devices").isEmpty());
}

TEST_F(UniFiServiceTest, ChoosingASiteRemembersItForThisRouter) {
    connected();
    const auto office = service->accountSites()[1];
    ASSERT_EQ(office.hostId, "C2");
    run([&](auto done) { service->choose(office, done); });
    EXPECT_EQ(service->matchNote(), "Chosen manually (remembered for this network)");
    EXPECT_EQ(Defaults::stringValue(UniFiService::siteKeyPrefix + "74acb9000001"), QStringLiteral("C2|site-2"));
    settle();
    ASSERT_EQ(service->devices().size(), 1u);
    EXPECT_EQ(service->devices()[0].id, "o-sw");
    // The site without a reference is read under "default".
    EXPECT_EQ(requests(connector("C2") + "/proxy/network/api/s/default/stat/sta").size(), 1);

    // The same site again: the note is written again, no load starts.
    cloud->server().clearLog();
    run([&](auto done) { service->choose(office, done); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(requests(integration("C2") + "/site-2/devices").isEmpty());

}

TEST_F(UniFiServiceTest, ChoosingASiteOfAConsoleThatDoesNotAnswer) {
    cloud->consoles["C2"].answers = false;
    connected();
    run([&](auto done) { service->choose(service->accountSites()[1], done); });
    EXPECT_FALSE(service->busy());
    EXPECT_EQ(service->error(), "Office didn't answer through the UniFi cloud (offline, or its firmware is too old for the connector).");
    EXPECT_EQ(service->current()->site.id, "site-1");
    EXPECT_EQ(service->matchNote(), "Matched by router MAC");
}

TEST_F(UniFiServiceTest, ChoosingWithoutARouterRemembersNothing) {
    storeKey();
    router = std::nullopt;
    makeService();
    run([&](auto done) { service->connectAccount(done); });
    run([&](auto done) { service->choose(service->accountSites()[0], done); });
    EXPECT_EQ(service->matchNote(), "Chosen manually (remembered for this network)");
    EXPECT_TRUE(service->current());
    for (const QString& key : Defaults::keys()) EXPECT_FALSE(key.startsWith(UniFiService::siteKeyPrefix));
    settle();
}

// ---- Site loading ----

TEST_F(UniFiServiceTest, AStaleLoadIsDropped) {
    connected();
    const auto stage = service->accountSites()[0];
    const auto office = service->accountSites()[1];
    // Both consoles' sites are known, so a pick changes the site at once.
    run([&](auto done) { service->choose(office, done); });
    settle();
    run([&](auto done) { service->choose(stage, done); });
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->location(std::string("001b21000007")).has_value(); }, 60000));
    cloud->server().clearLog();
    // A reload of Main stage is on the way when the user picks Office.
    service->loadCurrent();
    run([&](auto done) { service->choose(office, done); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->location(std::string("001b21000099")).has_value(); }, 60000));
    settle();
    ASSERT_EQ(service->devices().size(), 1u);
    EXPECT_EQ(service->devices()[0].id, "o-sw");
    ASSERT_EQ(service->clients().size(), 1u);
    EXPECT_EQ(service->clients()[0].id, "o1");
    // Main stage's maps were never rebuilt, and none of its switches is left in the map.
    EXPECT_TRUE(requests(connector("C1") + "/proxy/network/api/s/ab12cd/stat/sta").isEmpty());
    for (const auto& [mac, location] : service->portMap()) EXPECT_NE(location.switchDeviceID, "d1") << mac;
}

TEST_F(UniFiServiceTest, DetailsReplaceListEntriesAndFailuresKeepThem) {
    auto& site = cloud->consoles["C1"].sites[0];
    site.devices[1]["name"] = "switch B";
    site.devices[0]["name"] = "Gateway";
    site.devices[2]["name"] = "Switch a";
    site.devices.push_back({{"id", "zz-no-name"}, {"interfaces", Json::array()}});
    cloud->server().route("GET", QByteArray::fromStdString(integration("C1") + "/site-1/devices/d1"),
                          [](const FakeHttp::Request&) { return FakeHttp::Response::json(R"({"not":"a device"})"); });
    connected();
    std::vector<std::string> names;
    for (const auto& d : service->devices()) names.push_back(d.displayName());
    EXPECT_EQ(names, (std::vector<std::string>{"Gateway", "Switch a", "switch B", "zz-no-name"}));
    const auto& sw = service->devices()[2];
    EXPECT_EQ(sw.id, "d1");
    EXPECT_TRUE(sw.ports.empty());
    EXPECT_TRUE(sw.hasPorts);
    EXPECT_EQ(service->error(), std::nullopt);
}

TEST_F(UniFiServiceTest, FailedListsKeepWhatWasShownAndStillRebuildTheMaps) {
    connected();
    const auto devices = service->devices();
    const auto clients = service->clients();
    const QByteArray deviceList = QByteArray::fromStdString(integration("C1") + "/site-1/devices");
    cloud->server().failPath(deviceList, FakeHttp::Response::json("{}", 429));
    clocks.advance(60s);
    run([&](auto done) { service->loadCurrent(done); });
    EXPECT_EQ(service->error(), "UniFi rate limit reached \u2014 wait a minute and refresh.");
    EXPECT_EQ(service->devices(), devices);
    EXPECT_EQ(service->clients(), clients);
    EXPECT_EQ(service->portMapUpdated(), clocks.date());
    EXPECT_FALSE(service->busy());

    // The client list fails after the devices: the new devices show, the old clients stay.
    cloud->consoles["C1"].sites[0].devices.pop_back();
    cloud->server().failPath(QByteArray::fromStdString(integration("C1") + "/site-1/clients"), FakeHttp::Response::json("{}", 500));
    run([&](auto done) { service->loadCurrent(done); });
    EXPECT_EQ(service->devices().size(), 2u);
    EXPECT_EQ(service->clients(), clients);
    EXPECT_EQ(service->error(), "UniFi returned HTTP 500. {}");
}

TEST_F(UniFiServiceTest, DetailRequestsRunAFewAtATime) {
    auto& site = cloud->consoles["C1"].sites[0];
    for (int i = 0; i < 20; ++i) {
        Json sw = UniFiTest::stageSwitch();
        sw["id"] = "sw" + std::to_string(i);
        sw["macAddress"] = "74:ac:b9:00:01:" + QString::number(i, 16).rightJustified(2, '0').toStdString();
        site.devices.push_back(sw);
    }
    cloud->server().setDelay(std::chrono::milliseconds(20));
    storeKey();
    makeService([](UniFiService::Options& options) { options.detailRequests = 2; });
    run([&](auto done) { service->connectAccount(done); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->portMapUpdated().has_value() && !service->busy(); }, 60000));
    EXPECT_EQ(service->devices().size(), 23u);
    for (const auto& d : service->devices())
        if (d.id.starts_with("sw")) {
            EXPECT_EQ(d.ports.size(), 8u) << d.id;
        }
    // Two details at a time, and at most the client list beside them.
    EXPECT_LE(cloud->server().peakInFlight(), 3);
    EXPECT_EQ(requests(integration("C1") + "/site-1/devices/sw19").size(), 1);
}

TEST_F(UniFiServiceTest, ClassicMapsFallBackToEmptyPerList) {
    connected();
    // No classic API at all: the map is built from the integration lists alone.
    cloud->consoles["C1"].sites[0].classic = false;
    service->loadCurrent();
    clocks.advance(5s);
    settle();
    EXPECT_FALSE(service->legacyAvailable());
    EXPECT_TRUE(service->networks().empty());
    EXPECT_TRUE(service->portVLANs().empty());
    EXPECT_TRUE(service->clientNetworks().empty());
    EXPECT_EQ(service->portMapUpdated(), clocks.date());
    EXPECT_FALSE(service->names().empty());
    EXPECT_EQ(service->error(), std::nullopt);
    EXPECT_FALSE(service->location(std::string("001b21000007"))->port.has_value());

    // Only the stations answer.
    cloud->consoles["C1"].sites[0].classic = true;
    const std::string classic = connector("C1") + "/proxy/network/api/s/ab12cd";
    cloud->server().failPath(QByteArray::fromStdString(classic + "/stat/device"), FakeHttp::Response::json("{}", 404));
    cloud->server().failPath(QByteArray::fromStdString(classic + "/rest/networkconf"), FakeHttp::Response::json("{}", 404));
    run([&](auto done) { service->loadCurrent(done); });
    EXPECT_TRUE(service->legacyAvailable());
    EXPECT_FALSE(service->clientNetworks().empty());
    EXPECT_TRUE(service->networks().empty());
    EXPECT_TRUE(service->portVLANs().empty());
    EXPECT_EQ(service->location(std::string("001b21000007"))->port, 7);
}

TEST_F(UniFiServiceTest, WithoutASiteLoadingEmptiesTheListsAndSendsNothing) {
    storeKey();
    makeService();
    run([&](auto done) { service->loadCurrent(done); });
    EXPECT_TRUE(cloud->server().requests().isEmpty());
    EXPECT_FALSE(service->busy());
    run([&](auto done) { service->refreshPorts(done); });
    EXPECT_TRUE(cloud->server().requests().isEmpty());
}

// ---- Port lookups and actions ----

TEST_F(UniFiServiceTest, LookupsNormaliseTheMAC) {
    // A station the classic API knows, and no client names.
    cloud->consoles["C1"].sites[0].stations.push_back(
        {{"mac", "00:1b:21:00:00:55"}, {"sw_mac", "74:ac:b9:00:00:02"}, {"sw_port", 5}, {"is_wired", true}});
    connected();
    for (const std::string form : {"00:1B:21:00:00:07", "00-1b-21-00-00-07", "001b.2100.0007", "001B21000007"})
        EXPECT_EQ(service->location(form)->port, 7) << form;
    EXPECT_EQ(service->location(std::nullopt), std::nullopt);
    EXPECT_EQ(service->location(std::string("00:1b:21")), std::nullopt);
    EXPECT_EQ(service->location(std::string("0:1b:21:0:0:7")), std::nullopt);
    EXPECT_EQ(service->location(std::string("00:1b:21:00:00:55"))->port, 5);
    EXPECT_EQ(service->name(std::string("00:1b:21:00:00:55")), std::nullopt);
    EXPECT_EQ(service->name(std::string("74:ac:b9:00:00:02")), "Stage switch");
}

// The map's age counts on the monotonic clock: the wall clock set back or on an hour meanwhile neither holds a
// refresh off (a stamp in the future) nor brings it on early.
TEST_F(UniFiServiceTest, PortRefreshesWaitTwentySecondsOnTheMonotonicClock) {
    connected();
    // A refresh that starts nothing is over at once.
    auto skipped = [&] {
        bool over = false;
        service->refreshPorts([&] { over = true; });
        return over;
    };
    for (const auto step : {-1h, 1h}) {
        SCOPED_TRACE(step.count());
        clocks.advance(19s);
        clocks.step(step);
        EXPECT_TRUE(skipped());
        clocks.advance(1s);
        cloud->server().clearLog();
        run([&](auto done) { service->refreshPorts(done); });
        EXPECT_FALSE(cloud->server().requests().isEmpty());
        EXPECT_EQ(service->portMapUpdated(), clocks.date());
    }
    // While something runs, nothing starts.
    clocks.advance(100s);
    service->loadCurrent();
    ASSERT_TRUE(service->busy());
    EXPECT_TRUE(skipped());
    settle();
}

TEST_F(UniFiServiceTest, TheScannersPowerCyclePostsAndMarksTheMapStale) {
    connected();
    run([&](auto done) { service->powerCycle("d1", "Stage switch", 7, done); });
    ASSERT_EQ(cloud->actions.size(), 1u);
    const auto& action = cloud->actions[0];
    EXPECT_EQ(action.device, "d1");
    EXPECT_EQ(action.port, 7);
    EXPECT_EQ(action.body, R"({"action":"POWER_CYCLE"})");
    EXPECT_EQ(action.contentType, "application/json");
    EXPECT_EQ(requests(integration("C1") + "/site-1/devices/d1/interfaces/ports/7/actions").size(), 1);
    EXPECT_EQ(service->lastAction(), "Power-cycled PoE on Stage switch port 7.");
    EXPECT_FALSE(service->portMapUpdated());
    EXPECT_FALSE(service->busy());

    // A rejected key: the message, the last action kept, and the map still marked stale.
    run([&](auto done) { service->refreshPorts(done); });
    ASSERT_TRUE(service->portMapUpdated());
    cloud->server().failPath(QByteArray::fromStdString(integration("C1") + "/site-1/devices/d1/interfaces/ports/3/actions"),
                             FakeHttp::Response::json("{}", 401));
    run([&](auto done) { service->powerCycle("d1", "Stage switch", 3, done); });
    EXPECT_EQ(service->error(), "UniFi rejected the API key (HTTP 401). Check it in unifi.ui.com \u2192 API.");
    EXPECT_EQ(service->lastAction(), "Power-cycled PoE on Stage switch port 7.");
    EXPECT_FALSE(service->busy());
    EXPECT_FALSE(service->portMapUpdated());
}

TEST_F(UniFiServiceTest, TheScreensActionsNameTheDevice) {
    connected();
    const QDateTime stamp = *service->portMapUpdated();
    UniFi::Device lab;
    lab.id = "d1";
    lab.name = "";
    lab.model = "Lab switch";
    run([&](auto done) { service->powerCycle(lab, 3, done); });
    EXPECT_EQ(service->lastAction(), "Power-cycled PoE on Lab switch port 3.");
    EXPECT_EQ(service->portMapUpdated(), stamp);

    UniFi::Device bare;
    bare.id = "d1";
    run([&](auto done) { service->restart(bare, done); });
    EXPECT_EQ(service->lastAction(), "Restarting d1\u2026");
    ASSERT_EQ(cloud->actions.size(), 2u);
    EXPECT_EQ(cloud->actions[1].body, R"({"action":"RESTART"})");
    EXPECT_FALSE(cloud->actions[1].port);

    // A 204 without a body counts as done.
    cloud->server().failPath(QByteArray::fromStdString(integration("C1") + "/site-1/devices/d1/actions"),
                             FakeHttp::Response::text("", 204));
    lab.name = "Named";
    run([&](auto done) { service->restart(lab, done); });
    EXPECT_EQ(service->lastAction(), "Restarting Named\u2026");
}

TEST_F(UniFiServiceTest, IdentifiersGoIntoAddressesAsOneSegment) {
    oddIdentifiers();
    connected();
    ASSERT_TRUE(service->current());
    EXPECT_EQ(service->current()->site.id, "x/../y");
    EXPECT_EQ(requests(integration("C1") + "/x%2F..%2Fy/devices").size(), 1);
    // The switch's details were found under its encoded identifier.
    EXPECT_EQ(requests(integration("C1") + "/x%2F..%2Fy/devices/d%2F..%2F..%2Fz").size(), 1);
    EXPECT_EQ(service->error(), std::nullopt);
    UniFi::Device odd;
    odd.id = "d/../../z";
    odd.name = "Odd";
    run([&](auto done) { service->powerCycle(odd, 7, done); });
    EXPECT_EQ(service->lastAction(), "Power-cycled PoE on Odd port 7.");
    UniFi::Device percent;
    percent.id = "50%";
    percent.name = "Percent";
    run([&](auto done) { service->restart(percent, done); });
    EXPECT_EQ(service->lastAction(), "Restarting Percent\u2026");
    ASSERT_EQ(cloud->actions.size(), 2u);
    EXPECT_EQ(cloud->actions[0].site, "x/../y");
    EXPECT_EQ(cloud->actions[0].device, "d/../../z");
    EXPECT_EQ(cloud->actions[1].device, "50%");
    EXPECT_EQ(requests(integration("C1") + "/x%2F..%2Fy/devices/d%2F..%2F..%2Fz/interfaces/ports/7/actions").size(), 1);
    EXPECT_EQ(requests(integration("C1") + "/x%2F..%2Fy/devices/50%25/actions").size(), 1);

    // An identifier of dots alone would go out as a step up the path, however it is encoded: refused.
    UniFi::Device dots;
    dots.id = "..";
    dots.name = "Dots";
    cloud->server().clearLog();
    run([&](auto done) { service->restart(dots, done); });
    ASSERT_TRUE(service->error());
    EXPECT_TRUE(service->error()->starts_with("Bad URL ")) << *service->error();
    EXPECT_TRUE(cloud->server().requests().isEmpty());
    EXPECT_EQ(cloud->actions.size(), 2u);
}

// The cloud matches identifiers against the path as it arrived: only their percent-encoded form names them.
TEST_F(UniFiServiceTest, TheCloudNamesAnIdentifierOnlyInItsEncodedForm) {
    oddIdentifiers();
    // One raw request with its target exactly as written, answered on a connection of its own.
    const auto status = [&](const std::string& target) {
        QSslSocket socket;
        socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), cloud->port());
        QByteArray reply;
        QObject::connect(&socket, &QSslSocket::readyRead, [&] { reply += socket.readAll(); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket.isEncrypted(); }, 60000)) << target;
        socket.write("GET " + QByteArray::fromStdString(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-API-Key: " +
                     QByteArray::fromStdString(UniFiTest::apiKey) + "\r\nConnection: close\r\n\r\n");
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 60000)) << target;
        reply += socket.readAll();
        return reply.split(' ').value(1).toInt();
    };
    const std::string sites = integration("C1");
    const struct {
        std::string target;
        int status;
    } cases[] = {
        {sites + "/x%2F..%2Fy/devices", 200},
        {sites + "/x/../y/devices", 404},
        {sites + "/x%2F..%2Fy/devices/d%2F..%2F..%2Fz", 200},
        {sites + "/x%2F..%2Fy/devices/d%2f..%2f..%2fz", 200},
        {sites + "/x%2F..%2Fy/devices/d/../../z", 404},
        {sites + "/x%2F..%2Fy/devices/%2E%2E", 200},
        {sites + "/x%2F..%2Fy/devices/..", 404},
        {sites + "/x%2F..%2Fy/devices/50%25", 200},
        {sites + "/x%2F..%2Fy/devices/50%", 404},
        {integration("C2") + "/a%252Fb/devices", 200},
        {integration("C2") + "/a%2Fb/devices", 404},
        {integration("C2") + "/a/b/devices", 404},
    };
    for (const auto& c : cases) EXPECT_EQ(status(c.target), c.status) << c.target;
}

TEST_F(UniFiServiceTest, AnActionWithoutASiteFailsInTheNetworkLayer) {
    storeKey();
    makeService();
    run([&](auto done) { service->powerCycle("d1", "Stage switch", 7, done); });
    EXPECT_EQ(service->error(), HttpClient::notAllowedText.toStdString());
    EXPECT_FALSE(service->busy());
    EXPECT_TRUE(cloud->server().requests().isEmpty());
}

// The real Secret Service, inside the throw-away keyring of scripts/test only.
TEST(UniFiKeySecretService, RoundTrip) {
    if (!std::getenv("VANTREL_TEST_KEYRING") || !std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no throw-away Secret Service: run through scripts/test (dbus-run-session + with-keyring)";
    if (!SecretServiceBackend::reachable()) GTEST_SKIP() << "no Secret Service answers on the session bus";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Defaults::setFolder(folder.path());
    Keychain::setBackend(std::make_shared<SecretServiceBackend>());
    const std::string service = UniFiService::keychainService;
    onKeychainThread([&] { return Keychain::remove(service); });
    const auto lookup = [&] {
        return Text::trimmedAll(Shell::run("/usr/bin/secret-tool", {"lookup", "service", service, "account", "site-manager"}));
    };
    const auto label = [&] {
        for (const auto& line : Text::lines(Shell::run("/usr/bin/secret-tool", {"search", "--all", "service", service})))
            if (line.rfind("label = ", 0) == 0) return line;
        return std::string();
    };
    // A service as the application model makes it: the key read at start-up.
    const auto started = [] {
        auto unifi = std::make_unique<UniFiService>();
        unifi->reloadKey();
        settleKeychain();
        return unifi;
    };
    {
        UniFiService unifi;
        unifi.saveKey(std::string("  sm-key-1\n"));
        settleKeychain();
        EXPECT_TRUE(unifi.hasKey());
    }
    EXPECT_EQ(lookup(), "sm-key-1");
    EXPECT_EQ(label(), "label = Vantrel \u2014 UniFi Site Manager API key");
    // Another run finds it; a new key replaces it; removing it leaves no item.
    auto unifi = started();
    EXPECT_TRUE(unifi->hasKey());
    EXPECT_EQ(unifi->loadKey(), "sm-key-1");
    unifi->saveKey(std::string("sm-key-2"));
    settleKeychain();
    EXPECT_EQ(lookup(), "sm-key-2");
    EXPECT_EQ(started()->loadKey(), "sm-key-2");
    unifi->saveKey(std::nullopt);
    settleKeychain();
    EXPECT_FALSE(onKeychainThread([&] { return Keychain::exists(service); }));
    EXPECT_FALSE(started()->hasKey());
    Keychain::setBackend(nullptr);
}

}  // namespace
