// HTTP devices: one request per command, its log entries and state, Basic credentials, and HTTPS with a
// self-signed certificate pinned on first use.
#include "Support/ConsoleTestSupport.h"

#include "Console/ConsoleSecrets.h"
#include "Net/CertificatePins.h"
#include "Support/CompressedBodies.h"
#include "Support/FixtureTLS.h"
#include "Support/KeychainSupport.h"
#include "Support/TestHttpServer.h"

namespace {

using Kind = ConsoleSession::State::Kind;
using Transport = ConsoleDevice::Transport;
using Lines = std::vector<std::string>;
using Response = TestHttpServer::Response;

class ConsoleHttpTest : public ConsoleTest {
protected:
    ConsoleDevice httpDevice(const TestHttpServer& server) {
        return consoleDevice(Transport::http, "127.0.0.1", server.port());
    }
    ConsoleSession session;
};

TEST_F(ConsoleHttpTest, RequestsTheirLogEntriesAndTheState) {
    TestHttpServer server([](const TestHttpServer::Request& r) {
        if (r.path == "/missing") return std::optional<Response>(Response(404, "no such page"));
        return std::optional<Response>(Response(200, "ok:" + r.method));
    });
    const auto device = httpDevice(server);
    const struct {
        std::string body;
        std::optional<std::string> path;
        std::optional<std::string> method;
        QByteArray sentMethod, sentPath, contentType;
        Lines lines;
    } cases[] = {
        {"", "/status", std::nullopt, "GET", "/status", "", {"sent /status [GET]", "received ok:GET [HTTP 200]"}},
        {"", "api/status", std::nullopt, "GET", "/api/status", "",
         {"sent api/status [GET]", "received ok:GET [HTTP 200]"}},
        {"", std::nullopt, std::nullopt, "GET", "/", "", {"sent / [GET]", "received ok:GET [HTTP 200]"}},
        {"", "", std::nullopt, "GET", "/", "", {"sent / [GET]", "received ok:GET [HTTP 200]"}},
        {"{\"power\":1}", "/api", std::nullopt, "POST", "/api", "application/json",
         {"sent {\"power\":1} [POST /api]", "received ok:POST [HTTP 200]"}},
        {"<cmd/>", "cgi", std::nullopt, "POST", "/cgi", "text/xml", {"sent <cmd/> [POST /cgi]", "received ok:POST [HTTP 200]"}},
        {"x", "/p", "PUT", "PUT", "/p", "application/json", {"sent x [PUT /p]", "received ok:PUT [HTTP 200]"}},
        {"", "/missing", std::nullopt, "GET", "/missing", "",
         {"sent /missing [GET]", "received no such page [HTTP 404]"}},  // any status is an answer
    };
    int done = 0;
    for (const auto& c : cases) {
        session.clearLog();
        std::vector<Kind> states;
        auto watch = QObject::connect(&session, &ConsoleSession::stateChanged,
                                      [&] { states.push_back(session.state().kind); });
        session.sendHTTP(bytesOf(c.body), c.path, c.method, device);
        EXPECT_EQ(session.state().kind, Kind::connecting);
        ASSERT_TRUE(waitFor([&] { return session.log().size() == 2; })) << c.body;
        QObject::disconnect(watch);
        ++done;
        ASSERT_EQ(server.requests().size(), done);
        const auto& request = server.requests().back();
        EXPECT_EQ(request.method, c.sentMethod);
        EXPECT_EQ(request.path, c.sentPath);
        EXPECT_EQ(request.headers.value("content-type"), c.contentType);
        EXPECT_FALSE(request.headers.contains("authorization"));
        EXPECT_EQ(request.body, QByteArray::fromStdString(c.body));
        EXPECT_EQ(logLines(session), c.lines);
        EXPECT_EQ(session.state().kind, Kind::connected);
        EXPECT_FALSE(session.hasConnection());
    }
}

TEST_F(ConsoleHttpTest, BasicCredentialsOnEveryRequest) {
    TestHttpServer server([](const TestHttpServer::Request&) { return std::optional<Response>(Response(200)); });
    auto device = httpDevice(server);
    device.auth = ConsoleDevice::Auth::httpBasic;
    session.sendHTTP({}, "/", std::nullopt, device);  // nothing stored: sent all the same, both empty
    settleKeychain();  // the password is read for the request, off the main thread
    device.user = "admin";
    ASSERT_TRUE(onKeychainThread([&] { return ConsoleSecrets::savePassword("s3cret:x", device); }));
    session.sendHTTP({}, "/", std::nullopt, device);
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 2; }));
    EXPECT_EQ(server.requests()[0].headers.value("authorization"), "Basic Og==");
    EXPECT_EQ(server.requests()[1].headers.value("authorization"), "Basic " + QByteArray("admin:s3cret:x").toBase64());
}

TEST_F(ConsoleHttpTest, FailuresAndAddressesThatMakeNoURL) {
    TestHttpServer silent([](const TestHttpServer::Request&) { return std::optional<Response>(); });
    ConsoleSession::Timing timing;
    timing.requestLimit = std::chrono::milliseconds(200);
    session.setTiming(timing);
    session.sendHTTP({}, "/", std::nullopt, httpDevice(silent));
    ASSERT_TRUE(waitFor([&] { return session.state().kind == Kind::failed; }));
    EXPECT_EQ(session.state().message, QStringLiteral("The request timed out."));
    EXPECT_EQ(logLines(session), (Lines{"sent / [GET]", "error Request failed: The request timed out."}));

    // A body damaged on its way cannot be read: a failure, never an answer with its status.
    QByteArray numbers;
    for (int i = 0; i < 20000; ++i) numbers += QByteArray::number(i) + ',';
    const QByteArray damaged = CompressedBodies::damaged(CompressedBodies::compressed(numbers, CompressedBodies::Format::gzip));
    TestHttpServer garbling([&](const TestHttpServer::Request&) {
        return std::optional<Response>(Response(200, damaged, {{"Content-Encoding", "gzip"}}));
    });
    session.clearLog();
    session.sendHTTP({}, "/", std::nullopt, httpDevice(garbling));
    ASSERT_TRUE(waitFor([&] { return logLines(session).size() == 2; }));
    EXPECT_EQ(session.state().kind, Kind::failed);
    EXPECT_EQ(session.state().message, QStringLiteral("The reply could not be read."));
    EXPECT_EQ(logLines(session), (Lines{"sent / [GET]", "error Request failed: The reply could not be read."}));

    session.clearLog();
    auto bad = consoleDevice(Transport::http, " bad host ", 80);
    session.sendHTTP({}, "x y", std::nullopt, bad);
    EXPECT_EQ(logLines(session), (Lines{"error Invalid URL for bad host:80x y"}));
    EXPECT_EQ(session.state().kind, Kind::failed);  // unchanged
}

TEST_F(ConsoleHttpTest, SelfSignedCertificateOnlyForDevicesMarkedTLS) {
    TestHttpServer secure([](const TestHttpServer::Request&) { return std::optional<Response>(Response(200, "on")); },
                          fixtureTLS("device-a"));

    // A plain HTTP device sent on to the HTTPS server does not get the exception.
    TestHttpServer plain([&](const TestHttpServer::Request&) {
        return std::optional<Response>(Response(302, {}, {{"Location", secure.url("/power").toEncoded()}}));
    });
    session.sendHTTP({}, "/power", std::nullopt, httpDevice(plain));
    ASSERT_TRUE(waitFor([&] { return session.state().kind == Kind::failed; }));
    EXPECT_EQ(plain.requests().size(), 1);
    EXPECT_TRUE(secure.requests().isEmpty());
    ASSERT_EQ(session.log().size(), 2u);
    EXPECT_EQ(logLines(session)[1].rfind("error Request failed: ", 0), 0u);

    // A device marked TLS is accepted, and the certificate is pinned.
    auto device = httpDevice(secure);
    device.tls = true;
    session.clearLog();
    session.sendHTTP({}, "/power", std::nullopt, device);
    ASSERT_TRUE(waitFor([&] { return session.log().size() == 2; }));
    EXPECT_EQ(logLines(session), (Lines{"sent /power [GET]", "received on [HTTP 200]"}));
    EXPECT_EQ(session.state().kind, Kind::connected);
    EXPECT_TRUE(session.hasPinnedCertificate(device));
}

TEST_F(ConsoleHttpTest, CredentialsAreWithheldWhenTheCertificateChanges) {
    TestHttpServer secure([](const TestHttpServer::Request&) { return std::optional<Response>(Response(200, "ok")); },
                          fixtureTLS("device-b"));
    auto device = httpDevice(secure);
    device.tls = true;
    device.auth = ConsoleDevice::Auth::httpBasic;
    device.user = "admin";
    ASSERT_TRUE(onKeychainThread([&] { return ConsoleSecrets::savePassword("pw", device); }));
    // The device showed another certificate before.
    QFile earlier(QStringLiteral(VANTREL_FIXTURES "/Console/device-a.pem"));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    CertificatePins(ConsoleSession::certificatePinsKey)
        .check(ConsoleSession::certificateKey(device), QSslCertificate(earlier.readAll(), QSsl::Pem));

    session.sendHTTP({}, "/", std::nullopt, device);
    ASSERT_TRUE(waitFor([&] { return session.log().size() == 3; }));
    ASSERT_EQ(secure.requests().size(), 1);
    EXPECT_FALSE(secure.requests()[0].headers.contains("authorization"));
    const Lines lines = logLines(session);
    EXPECT_EQ(lines[0], "sent / [GET]");
    EXPECT_EQ(lines[1], "error The certificate of 127.0.0.1:" + std::to_string(secure.port()) +
                            " is not the one it showed before, so the request goes without the user and password. "
                            "If the device has a new certificate, forget the saved one in the device settings.");
    EXPECT_EQ(lines[2], "received ok [HTTP 200]");
    EXPECT_EQ(session.state().kind, Kind::connected);

    // Once the user forgets the old certificate, the new one is pinned and the credentials go again.
    session.forgetCertificate(device);
    EXPECT_FALSE(session.hasPinnedCertificate(device));
    session.sendHTTP({}, "/", std::nullopt, device);
    ASSERT_TRUE(waitFor([&] { return secure.requests().size() == 2; }));
    EXPECT_EQ(secure.requests()[1].headers.value("authorization"), "Basic " + QByteArray("admin:pw").toBase64());
    EXPECT_TRUE(session.hasPinnedCertificate(device));
}

}  // namespace
