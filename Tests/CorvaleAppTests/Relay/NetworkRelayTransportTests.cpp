// The relay requests on the wire, against a recording HTTP server on 127.0.0.1: what a signed request
// carries, which replies are accepted, and the sentences for those that are not.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTest>

#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Relay/NetworkRelayTransport.h"
#include "Relay/RelayKeyStore.h"
#include "Relay/WindowsRelayKeys.h"
#include "Support/TestHttpServer.h"
#include "Support/KeychainSupport.h"

namespace {

using Outcome = RelayTransport::Outcome;
using Response = TestHttpServer::Response;

const WindowsRelay::Key kKey{std::string(32, '\x42')};

std::string_view view(const QByteArray& b) { return {b.constData(), static_cast<std::size_t>(b.size())}; }

// A reply signed the way the relay signs, over `nonce`.
Response signedReply(int status, const QByteArray& body, const QByteArray& nonce, QList<QPair<QByteArray, QByteArray>> more = {}) {
    more << qMakePair(QByteArray("X-VTR-Sig"),
                      QByteArray::fromStdString(WindowsRelay::sign(kKey, WindowsRelay::responseCanonical(status, view(nonce), view(body)))));
    return Response(status, body, more);
}

class NetworkRelayTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Keychain::setBackend(keychain);
        ASSERT_TRUE(onKeychainThread([&] { return RelayKeyStore::storeKey(kKey, "R1", "Stage-PC"); }));
    }
    void TearDown() override { Keychain::setBackend(nullptr); }

    RelayTransport::Peer peer(quint16 port, const QString& host = "127.0.0.1") const { return {"R1", "Stage-PC", host, port}; }

    Outcome signedRequest(const RelayTransport::Peer& to, const QString& path, const QByteArray& method = "GET",
                          const QByteArray& body = {}) {
        std::optional<Outcome> outcome;
        transport.signedRequest(to, "mac-1", path, method, body, [&](const Outcome& o) { outcome = o; });
        EXPECT_FALSE(outcome) << "answers later";
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 15000));
        return outcome.value_or(Outcome::failed("no outcome"));
    }

    Outcome plain(quint16 port, const QString& path, const QByteArray& method, const std::optional<QByteArray>& body,
                  const QString& host = "127.0.0.1") {
        std::optional<Outcome> outcome;
        transport.plain(host, port, path, method, body, [&](const Outcome& o) { outcome = o; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 15000));
        return outcome.value_or(Outcome::failed("no outcome"));
    }

    std::shared_ptr<MemoryKeychainBackend> keychain = std::make_shared<MemoryKeychainBackend>();
    NetworkRelayTransport transport{NetworkRelayTransport::Options{std::chrono::milliseconds(300), {}}};
};

TEST_F(NetworkRelayTransportTest, SignedRequestsCarryTheFourHeadersAndABodyOnlyWhenThereIsOne) {
    TestHttpServer server([](const TestHttpServer::Request& r) { return signedReply(200, "[]", r.headers.value("x-vtr-nonce")); });
    const quint16 port = server.url("/").port();
    const QByteArray applyBody = R"({"adapter":"Ethernet","settings":{"dhcp":true,"dns":["dhcp"],"force":false}})";
    const auto before = std::chrono::system_clock::now();
    EXPECT_EQ(signedRequest(peer(port), "/adapters").status, 200);
    EXPECT_EQ(signedRequest(peer(port), "/unpair", "POST").status, 200);
    EXPECT_EQ(signedRequest(peer(port), "/adapters/apply", "POST", applyBody).status, 200);
    const auto after = std::chrono::system_clock::now();

    const auto& requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    QSet<QByteArray> nonces;
    for (const auto& r : requests) {
        const QByteArray nonce = r.headers.value("x-vtr-nonce");
        nonces << nonce;
        EXPECT_EQ(nonce.size(), 32);
        EXPECT_TRUE(QByteArray::fromHex(nonce).toHex() == nonce) << "lower-case hexadecimal";
        EXPECT_EQ(r.headers.value("x-vtr-mac"), "mac-1");
        const long long time = r.headers.value("x-vtr-time").toLongLong();
        EXPECT_GE(time, std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count());
        EXPECT_LE(time, std::chrono::duration_cast<std::chrono::seconds>(after.time_since_epoch()).count());
        EXPECT_TRUE(WindowsRelay::verify(kKey,
                                         WindowsRelay::requestCanonical(view(r.method), view(r.path), view(r.headers.value("x-vtr-time")),
                                                                        view(nonce), view(r.body)),
                                         view(r.headers.value("x-vtr-sig"))))
            << r.path.toStdString();
    }
    EXPECT_EQ(nonces.size(), 3) << "a new nonce for every request";
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_FALSE(requests[0].headers.contains("content-type"));
    EXPECT_TRUE(requests[0].body.isEmpty());
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_FALSE(requests[1].headers.contains("content-type"));
    EXPECT_TRUE(requests[1].body.isEmpty());
    EXPECT_EQ(requests[2].headers.value("content-type"), "application/json");
    EXPECT_EQ(requests[2].body, applyBody);
}

TEST_F(NetworkRelayTransportTest, RepliesAreTakenOnlyWithTheRelaysSignature) {
    const QString unsignedReply = QStringLiteral("The reply from 127.0.0.1 wasn't signed by Stage-PC \u2014 ignored.");
    TestHttpServer server([](const TestHttpServer::Request& r) -> std::optional<Response> {
        const QByteArray nonce = r.headers.value("x-vtr-nonce");
        if (r.path == "/401") return Response(401, R"({"error":"Unknown Mac."})");
        if (r.path == "/500") return signedReply(500, R"({"error":"Adapter service stopped."})", nonce);
        if (r.path == "/302") return signedReply(302, "", nonce, {qMakePair(QByteArray("Location"), QByteArray("/elsewhere"))});
        if (r.path == "/replayed") return signedReply(200, "[]", "ffeeddccbbaa99887766554433221100");
        if (r.path == "/unsigned") return Response(200, "[]");
        if (r.path == "/tampered") {
            Response reply = signedReply(200, "[]", nonce);
            reply.body = "[{}]";
            return reply;
        }
        return std::nullopt;  // "/silent": never answers
    });
    const quint16 port = server.url("/").port();
    struct Case {
        const char* path;
        std::optional<QString> failure;
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        {"/401", QStringLiteral("Stage-PC doesn't recognise this Mac any more \u2014 it was forgotten on the PC, or the relay "
                                "was reinstalled. Pair again."),
         0, {}},
        {"/500", std::nullopt, 500, R"({"error":"Adapter service stopped."})"},
        {"/302", std::nullopt, 302, ""},
        {"/replayed", unsignedReply, 0, {}},
        {"/unsigned", unsignedReply, 0, {}},
        {"/tampered", unsignedReply, 0, {}},
        {"/silent", QStringLiteral("No answer from Stage-PC at 127.0.0.1. Is Vantrel Relay running, and is this Mac on a "
                                   "network it can reach?"),
         0, {}},
    };
    for (const auto& c : cases) {
        const Outcome outcome = signedRequest(peer(port), c.path);
        EXPECT_EQ(outcome.failure, c.failure) << c.path;
        EXPECT_EQ(outcome.status, c.status) << c.path;
        EXPECT_EQ(outcome.body, c.body) << c.path;
        EXPECT_FALSE(outcome.unanswered) << c.path;
    }
    EXPECT_EQ(server.requests().size(), 7) << "the redirect was not followed";
}

TEST_F(NetworkRelayTransportTest, NothingIsSentWithoutAKeyOrAnAddress) {
    TestHttpServer server([](const TestHttpServer::Request&) { return Response(200, "[]"); });
    const quint16 port = server.url("/").port();
    onKeychainThread([&] { return RelayKeyStore::storeKey(std::nullopt, "R1", QString()); });
    EXPECT_EQ(signedRequest(peer(port), "/adapters").failure, QStringLiteral("Not paired with Stage-PC."));
    ASSERT_TRUE(onKeychainThread([&] { return RelayKeyStore::storeKey(kKey, "R1", "Stage-PC"); }));
    transport.askForKeyAgain("R1");
    EXPECT_EQ(signedRequest(peer(port, "stage pc"), "/adapters").failure, QStringLiteral("Bad address stage pc"));
    EXPECT_EQ(plain(port, "/info", "GET", std::nullopt, "").failure, QStringLiteral("Bad address "));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(NetworkRelayTransportTest, PlainRequestsReturnEveryStatus) {
    TestHttpServer server([](const TestHttpServer::Request& r) -> std::optional<Response> {
        if (r.path == "/pair/start") return Response(403, R"({"error":"Pairing isn't open."})");
        if (r.path == "/moved") return Response(301, "", {qMakePair(QByteArray("Location"), QByteArray("/info"))});
        return Response(200, R"({"ok":true})");
    });
    const quint16 port = server.url("/").port();
    const Outcome refused = plain(port, "/pair/start", "POST", QByteArray(R"({"macPub":"BAA="})"));
    EXPECT_EQ(refused.failure, std::nullopt);
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.body, R"({"error":"Pairing isn't open."})");
    EXPECT_EQ(server.requests().back().headers.value("content-type"), "application/json");
    EXPECT_EQ(plain(port, "/moved", "GET", std::nullopt).status, 301);
    EXPECT_FALSE(server.requests().back().headers.contains("content-type"));
    EXPECT_EQ(server.requests().size(), 2);

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    const Outcome none = plain(closedPort, "/info", "GET", std::nullopt);
    EXPECT_TRUE(none.unanswered);
    EXPECT_EQ(none.failure, std::nullopt);
}

}  // namespace
