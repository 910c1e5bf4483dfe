// The Luminex REST transport and sign-in against fake GigaCores: the Basic header, the working scheme,
// the pin, the failures' messages.
#include "Switches/LuminexServiceFixture.h"

namespace {

using namespace LuminexTesting;

// Short enough for the silent cases to run into it soon, long enough for the fake's answers however busy the
// machine (or instrumented the build) is.
constexpr auto shortLimit = std::chrono::seconds(3);

TEST_F(LuminexServiceTest, TheBasicHeaderCarriesTheUTF8LoginAndTheFactoryLoginNone) {
    struct Case {
        const char* user;
        const char* password;
        QByteArray header;  // empty: none sent
    };
    const Case cases[] = {
        {"admin", "", ""},
        {"admin", "x", "Basic YWRtaW46eA=="},
        {"Admin", "", "Basic QWRtaW46"},                   // only the exact factory login goes unsigned
        {"tech", "p\u00E4ss:w\u00F6rd", "Basic dGVjaDpww6Rzczp3w7ZyZA=="},  // UTF-8, a ":" in the password
    };
    startFake();
    makeService();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user + std::string(" / ") + c.password);
        fake().options().user = c.user;
        fake().options().password = c.password;
        const auto record = added();
        fake().clearLog();
        run([&](auto done) { service->logIn(record.id, c.user, c.password, done); });
        EXPECT_EQ(stateOf(record.id), State::ready());
        ASSERT_FALSE(fake().log("GET", "/device").isEmpty());
        for (const auto& entry : fake().log()) {
            EXPECT_EQ(entry.request.header("authorization"), c.header) << entry.request.target.toStdString();
            EXPECT_EQ(entry.request.header("accept"), "application/json");
        }
        service->remove(record.id);
    }
}

TEST_F(LuminexServiceTest, ASwitchKeepsTheSchemeItFirstAnsweredOnAnd401Counts) {
    // Answering HTTPS with a refusal still makes "https" the switch's scheme.
    FakeLuminex::Switch::Options locked;
    locked.password = "secret";
    startFake(locked);
    makeService();
    const auto https = added();
    EXPECT_EQ(https.scheme, "https");
    EXPECT_EQ(stateOf(https.id), State::needsLogin());
    EXPECT_TRUE(fake().http()->requests().isEmpty());
}

TEST_F(LuminexServiceTest, ASwitchWithoutHTTPSIsReadOverHTTPAndForgetsItsSchemeWhenSilent) {
    noTLS = true;
    startFake();
    makeService(shortLimit);
    const auto record = added();
    EXPECT_EQ(record.scheme, "http");
    EXPECT_EQ(stateOf(record.id), State::ready());

    // The stored scheme alone is tried; when it runs into the limit it is cleared for the next call.
    fake().setSilent(true);
    fake().clearLog();
    poll(record.id);
    EXPECT_EQ(stateOf(record.id),
              State::failed("No answer from 127.0.0.2. Is it a GigaCore Gen2 on a port in a group that allows configuration?"));
    EXPECT_EQ(saved(record.id).scheme, std::nullopt);
    EXPECT_EQ(fake().log().size(), 1);
    fake().setSilent(false);
    poll(record.id);
    EXPECT_EQ(saved(record.id).scheme, "http");
    EXPECT_EQ(stateOf(record.id), State::ready());
}

TEST_F(LuminexServiceTest, APinnedSwitchIsNeverAskedOverHTTP) {
    startFake();
    makeService(shortLimit);
    const auto record = added();
    ASSERT_EQ(record.scheme, "https");
    ASSERT_EQ(Defaults::textMap(CertificatePins::switchStore).count("luminex:" + switchMAC), 1u);

    // HTTPS blocked for a while: refused, then silent. The password must not go out in clear.
    struct Case {
        const char* what;
        std::function<void()> block, unblock;
    };
    auto& switch0 = fake();
    const Case cases[] = {
        {"refused", [&] { switch0.https()->close(); }, [&] { switch0.https()->listen(); }},
        {"silent", [&] { switch0.https()->setSilent(true); }, [&] { switch0.https()->setSilent(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.block();
        switch0.clearLog();
        // Also a fresh service, whose call finds no scheme stored but the pin in place.
        Defaults::set(LuminexService::switchesKey,
                      QString::fromStdString(R"([{"host":"127.0.0.2","id":")" + record.id.string() + R"(","mac":")" + switchMAC + "\"}]"));
        makeService(shortLimit);
        poll(record.id);
        EXPECT_EQ(stateOf(record.id)->kind, State::Kind::failed);
        EXPECT_TRUE(switch0.http()->requests().isEmpty());
        EXPECT_EQ(saved(record.id).scheme, std::nullopt);
        c.unblock();
        poll(record.id);
        EXPECT_EQ(stateOf(record.id), State::ready());
        EXPECT_EQ(saved(record.id).scheme, "https");
        // The stored "https" outlives a failure of a pinned switch.
        c.block();
        poll(record.id);
        EXPECT_EQ(saved(record.id).scheme, "https");
        EXPECT_TRUE(switch0.http()->requests().isEmpty());
        c.unblock();
    }
}

TEST_F(LuminexServiceTest, AChangedCertificateEndsTheCallWithoutHTTPUntilTrusted) {
    startFake();
    makeService();
    const auto record = added();
    fake().swapCertificate(tls(certificates().b));
    fake().clearLog();
    poll(record.id);
    EXPECT_EQ(stateOf(record.id), State::failed(certificateChanged));
    EXPECT_EQ(fake().https()->bytesReceived(), 0);
    EXPECT_TRUE(fake().http()->requests().isEmpty());
    EXPECT_EQ(saved(record.id).scheme, "https");
    EXPECT_EQ(Defaults::textMap(CertificatePins::switchStore).at("luminex:" + switchMAC), certificates().pinA->toStdString());

    service->trustNewCertificate(record.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stateOf(record.id) == State::ready(); }, 60000));
    EXPECT_EQ(Defaults::textMap(CertificatePins::switchStore).at("luminex:" + switchMAC), certificates().pinB->toStdString());
    // An identifier of no saved switch changes nothing.
    const auto pins = Defaults::textMap(CertificatePins::switchStore);
    service->trustNewCertificate(Uuid::random());
    EXPECT_EQ(Defaults::textMap(CertificatePins::switchStore), pins);
}

TEST_F(LuminexServiceTest, ThePinFollowsTheSwitchFromItsAddressToItsMAC) {
    startFake();
    makeService();
    // No ARP entry: the first request pins under the address; the device record then gives the MAC.
    const auto record = added();
    EXPECT_EQ(record.mac, switchMAC);
    const auto pins = Defaults::textMap(CertificatePins::switchStore);
    EXPECT_EQ(pins, (std::map<std::string, std::string>{{"luminex:" + switchMAC, certificates().pinA->toStdString()}}));
    // So another certificate under the MAC key is refused rather than pinned afresh.
    fake().swapCertificate(tls(certificates().b));
    poll(record.id);
    EXPECT_EQ(stateOf(record.id), State::failed(certificateChanged));
}

TEST_F(LuminexServiceTest, RepliesBecomeTheFailuresTheUserReads) {
    startFake();
    makeService();
    const auto record = added();
    struct Case {
        const char* path;
        int status;
        QByteArray body;
        std::optional<std::int64_t> code;
        std::string message;
    };
    const Case cases[] = {
        {"/device", 404, "", 404,
         "No GigaCore API at 127.0.0.2. First-generation GigaCores (10, 12, 14R, 16Xt, 16RFO, 26i) don't have one "
         "\u2014 Vantrel supports Gen2 models (10t, 10i, 16t, 16i, 18t, 20t, 30i\u2026)."},
        {"/config/profiles", 404, "", 404, "Not found on this switch."},
        {"/config/profiles", 500, R"({"reason":"Busy saving"})", 500, "Busy saving"},
        {"/config/profiles", 403, "", 403, "The switch refused the login."},
        {"/config/profiles", 302, "", 302, "The switch returned HTTP 302."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + std::string(" ") + std::to_string(c.status));
        if (std::string(c.path) == "/device") {
            // A first-generation switch has no API at all.
            fake().options().gen1 = true;
            poll(record.id);
            EXPECT_EQ(stateOf(record.id), State::failed(c.message));
            fake().options().gen1 = false;
            continue;
        }
        fake().failPath(c.path, c.status, c.body);
        std::optional<LuminexService::Profiles> got;
        service->profiles(record.id, [&](const LuminexService::Profiles& p) { got = p; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 60000));
        ASSERT_TRUE(got->failure.has_value());
        EXPECT_EQ(got->failure->code, c.code);
        EXPECT_EQ(got->failure->message, c.message);
    }
    // An empty 2xx body and one that is not JSON are no failure, and no profile.
    for (const QByteArray& body : {QByteArray(), QByteArray("<html>ok</html>")}) {
        fake().failPath("/config/profiles", 200, body);
        std::optional<LuminexService::Profiles> got;
        service->profiles(record.id, [&](const LuminexService::Profiles& p) { got = p; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 60000));
        EXPECT_FALSE(got->failure.has_value());
        EXPECT_TRUE(got->list.empty());
    }
}

TEST_F(LuminexServiceTest, AddressesFormTheURLAsEnteredAndNeverCarryUserInfo) {
    // An IPv6 literal goes in brackets; one given in brackets and a host with its own port go as they are.
    FakeLuminex::Switch::Options options;
    options.address = QHostAddress::LocalHostIPv6;
    options.tls = tls(certificates().a);
    FakeLuminex::Switch v6(options);
    if (!v6.listen()) GTEST_SKIP() << "no IPv6 loopback here";
    httpsPort = v6.httpsPort();
    httpPort = v6.httpPort();
    makeService();
    for (const std::string host : {"::1", "[::1]"}) {
        SCOPED_TRACE(host);
        const auto record = added(host);
        EXPECT_EQ(stateOf(record.id), State::ready());
    }
    options.address = QHostAddress("127.0.0.2");
    FakeLuminex::Switch own(options);
    ASSERT_TRUE(own.listen());
    const auto withPort = added("127.0.0.2:" + std::to_string(own.httpsPort()));
    EXPECT_EQ(stateOf(withPort.id), State::ready());
    EXPECT_EQ(own.log("GET", "/device").size(), 1);

    for (const std::string host : {"admin:pw@127.0.0.2", "stage rack", ""}) {
        SCOPED_TRACE(host);
        const auto record = added(host);
        EXPECT_EQ(stateOf(record.id), State::failed("Bad address " + host));
    }
}

TEST_F(LuminexServiceTest, ASignInSavesNothingUnlessTheSwitchAcceptsBothReads) {
    FakeLuminex::Switch::Options locked;
    locked.password = "secret";
    startFake(locked);
    makeService();
    const auto record = added();
    ASSERT_EQ(stateOf(record.id), State::needsLogin());

    fake().failPath("/security/enabled", 500, R"({"reason":"Security service unavailable"})");
    run([&](auto done) { service->logIn(record.id, "admin", "secret", done); });
    EXPECT_EQ(stateOf(record.id), State::needsLogin("Security service unavailable"));
    EXPECT_TRUE(keychain->items().empty());

    run([&](auto done) { service->logIn(record.id, "admin", "wrong", done); });
    EXPECT_EQ(stateOf(record.id), State::needsLogin("The switch refused the login."));

    run([&](auto done) { service->logIn(record.id, "admin", "secret", done); });
    EXPECT_EQ(stateOf(record.id), State::ready());
    ASSERT_EQ(keychain->items().size(), 1u);
    EXPECT_EQ(keychain->items()[0].account, "mac:" + switchMAC);
    EXPECT_EQ(keychain->items()[0].label, "Vantrel \u2014 Luminex Stage Left");
    EXPECT_EQ(Json::parse(keychain->items()[0].secret), (Json{{"user", "admin"}, {"password", "secret"}}));
    EXPECT_EQ(saved(record.id).name, "Stage Left");

    // A switch removed before its sign-in, or while it waits, gets no state back.
    service->remove(record.id);
    run([&](auto done) { service->logIn(record.id, "admin", "secret", done); });
    EXPECT_EQ(stateOf(record.id), std::nullopt);
    const auto other = added();
    QObject::connect(&fake(), &FakeLuminex::Switch::received, service.get(), [&](const FakeHttp::Request& request) {
        if (request.path == "/api/device") service->remove(other.id);
    });
    fake().clearLog();
    run([&](auto done) { service->logIn(other.id, "admin", "secret", done); });
    EXPECT_EQ(stateOf(other.id), std::nullopt);
    EXPECT_TRUE(fake().log("GET", "/security/enabled").isEmpty());
}

}  // namespace
