#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include "Net/HttpClient.h"
#include "Support/CompressedBodies.h"
#include "Support/EndlessReplyPeer.h"
#include "Support/TestHttpServer.h"

using Response = TestHttpServer::Response;

namespace {

// The network's replies, as they are made: the most any one of them was allowed to read ahead.
class WatchedNetwork : public QNetworkAccessManager {
public:
    qint64 mostReadAhead() const { return m_mostReadAhead; }
    int replies() const { return m_replies; }

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override {
        QNetworkReply* reply = QNetworkAccessManager::createRequest(operation, request, data);
        ++m_replies;
        // Read whenever the reply has news, before the client takes it: 0 is no limit at all.
        const auto note = [this, reply] {
            const qint64 size = reply->readBufferSize();
            m_mostReadAhead = std::max(m_mostReadAhead, size == 0 ? std::numeric_limits<qint64>::max() : size);
        };
        connect(reply, &QNetworkReply::readyRead, this, note);
        connect(reply, &QNetworkReply::metaDataChanged, this, note);
        return reply;
    }

private:
    qint64 m_mostReadAhead = 0;
    int m_replies = 0;
};

HttpClient::Result sendAndWait(HttpClient::Request request, QNetworkAccessManager* network = nullptr) {
    std::optional<HttpClient::Result> result;
    // An event loop, as the application runs, that ends with the answer: a wait that sleeps between its looks
    // would stretch a body read in many small turns. The call ends with the loop, so that an answer after the
    // hang guard finds no one to write to.
    QEventLoop loop;
    HttpClient::send(
        std::move(request), &loop,
        [&](const HttpClient::Result& r) {
            result = r;
            loop.quit();
        },
        network);
    QTimer::singleShot(20'000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(result.has_value());
    return result.value_or(HttpClient::Result());
}

HttpClient::Request get(const QUrl& url) {
    HttpClient::Request request;
    request.url = url;
    return request;
}

}  // namespace

TEST(HttpClient, SchemePolicyForTheApplicationsOwnServices) {
    using HttpClient::Schemes;
    struct Case {
        const char* url;
        bool httpsOrLoopback;
        bool any;
    };
    const Case cases[] = {
        {"https://feedback.example/api/submit", true, true},
        {"http://127.0.0.1:8080/api/submit", true, true},
        {"http://localhost/api/submit", true, true},
        {"http://[::1]:9/api/submit", true, true},
        {"http://feedback.example/api/submit", false, true},  // the address in clear
        {"http://10.0.0.1/api/submit", false, true},
        {"ftp://127.0.0.1/x", false, false},
        {"file:///etc/passwd", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(HttpClient::isAllowed(QUrl(c.url), Schemes::httpsOrLoopback), c.httpsOrLoopback);
        EXPECT_EQ(HttpClient::isAllowed(QUrl(c.url), Schemes::any), c.any);
    }
}

TEST(HttpClient, ErrorStatusesArriveAsRepliesWithTheirBody) {
    TestHttpServer server([](const auto&) { return Response{503, "busy"}; });
    const auto result = sendAndWait(get(server.url("/x")));
    EXPECT_EQ(result.failure, HttpClient::Failure::none);
    EXPECT_EQ(result.status, 503);
    EXPECT_EQ(result.body, "busy");
    EXPECT_TRUE(result.arrived());
    EXPECT_FALSE(result.succeeded());
}

TEST(HttpClient, ARefusedConnectionIsATransportFailureWithoutStatus) {
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    const auto result = sendAndWait(get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port))));
    EXPECT_EQ(result.failure, HttpClient::Failure::transport);
    EXPECT_FALSE(result.status.has_value());
    EXPECT_FALSE(result.errorText.isEmpty());
}

TEST(HttpClient, AServerThatNeverAnswersEndsAtTheIdleLimit) {
    TestHttpServer silent([](const auto&) { return std::nullopt; });
    QSignalSpy closed(&silent, &TestHttpServer::closed);
    auto request = get(silent.url("/"));
    request.idleTimeout = std::chrono::milliseconds(200);
    const auto result = sendAndWait(request);
    EXPECT_EQ(result.failure, HttpClient::Failure::timedOut);
    EXPECT_EQ(result.errorText, HttpClient::timedOutText);
    // The abandoned connection is closed, not left to the network thread until the process ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.count() > 0; }, 20'000));
}

TEST(HttpClient, ACallbackIsLetGoOnceItHasRunOrItsCallIsCancelled) {
    // A caller keeping the handles of its calls must not keep alive, through them, what their callbacks hold.
    TestHttpServer server([](const auto&) { return Response{200, "ok"}; });
    auto held = std::make_shared<int>(1);
    const std::weak_ptr<int> watch = held;
    // Kept by the callback too, as the call has no context that would end it with the test.
    const auto answered = std::make_shared<bool>(false);
    const HttpClient::Call answeredCall =
        HttpClient::send(get(server.url("/")), nullptr, [held, answered](const HttpClient::Result&) { *answered = true; });
    held.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return *answered; }, 20'000));
    EXPECT_TRUE(watch.expired());

    TestHttpServer silent([](const auto&) { return std::nullopt; });
    held = std::make_shared<int>(2);
    const std::weak_ptr<int> watchCancelled = held;
    HttpClient::Call cancelledCall = HttpClient::send(get(silent.url("/")), nullptr, [held](const HttpClient::Result&) {});
    held.reset();
    cancelledCall.cancel();
    EXPECT_TRUE(watchCancelled.expired());
}

TEST(HttpClient, BodyCapFailsOrTruncatesAsAsked) {
    TestHttpServer server([](const auto&) { return Response{200, QByteArray(5000, 'x')}; });
    auto request = get(server.url("/"));
    request.maxBodyBytes = 4999;
    EXPECT_EQ(sendAndWait(request).failure, HttpClient::Failure::tooLarge);
    request.maxBodyBytes = 5000;
    EXPECT_EQ(sendAndWait(request).body.size(), 5000);
    request.maxBodyBytes = 100;
    request.truncateBody = true;
    const auto cut = sendAndWait(request);
    EXPECT_EQ(cut.failure, HttpClient::Failure::none);
    EXPECT_EQ(cut.body, QByteArray(100, 'x'));
}

TEST(HttpClient, AKeptFirstPartEndsAnEndlessBody) {
    // Taken as fast as it comes, the body ends once the kept part is in, and little more was read.
    EndlessReplyPeer fast;
    auto request = get(fast.url("/"));
    request.method = "POST";  // as the feedback form is sent
    request.body = "{}";
    request.maxBodyBytes = 64 * 1024;
    request.truncateBody = true;
    const auto kept = sendAndWait(request);
    EXPECT_EQ(kept.failure, HttpClient::Failure::none);
    EXPECT_EQ(kept.status, 200);
    EXPECT_EQ(kept.body, EndlessReplyPeer::body(0, 64 * 1024));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fast.finished(); }, 20'000));
    EXPECT_LT(fast.bodyBytesSent(), 1024 * 1024);

    // A chunk now and then would keep an idle limit waiting for ever: the body gets one limit from the
    // reply's head, then the caller has what came. At 16 bytes every 10 ms the kept part would take over
    // forty seconds to fill, far beyond that limit however the machine is loaded.
    EndlessReplyPeer slow(503, std::chrono::milliseconds(10), 16);
    request.url = slow.url("/");
    request.idleTimeout = std::chrono::milliseconds(300);
    const auto cut = sendAndWait(request);
    EXPECT_EQ(cut.failure, HttpClient::Failure::none);
    EXPECT_EQ(cut.status, 503);
    EXPECT_LT(cut.body.size(), 64 * 1024);  // not full: the time ended it
    EXPECT_EQ(cut.body, EndlessReplyPeer::body(0, cut.body.size()));
}

// The most a TCP connection's buffers may hold on this machine with the system sizing them: a full send buffer
// and a full receive buffer, each grown to its ceiling (the third figure of tcp_wmem and tcp_rmem). A reader
// slowed by a loaded machine lets the system grow them that far.
qint64 mostInTcpBuffers() {
    const auto ceiling = [](const char* path) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly)) return qint64(8 * 1024 * 1024);
        return QString::fromLatin1(file.readAll()).simplified().section(' ', 2, 2).toLongLong();
    };
    return ceiling("/proc/sys/net/ipv4/tcp_wmem") + ceiling("/proc/sys/net/ipv4/tcp_rmem");
}

TEST(HttpClient, HostileBodiesFailAndTheClientHoldsLittleOfThem) {
    using CompressedBodies::Format;
    using Reply = EndlessReplyPeer::Reply;
    constexpr qint64 kilobyte = 1024;
    constexpr qint64 megabyte = 1024 * kilobyte;
    // An endless stream of pieces, ended after `limit` bytes all the same, so that a client without the bound
    // fails the test rather than the machine.
    const auto stream = [](const CompressedBodies::Endless& endless, qint64 limit) {
        return [endless, limit](qint64 sent) {
            return sent >= limit ? QByteArray() : sent == 0 ? endless.start : endless.again;
        };
    };
    const auto encoded = [](Format format) { return "Content-Encoding: " + CompressedBodies::name(format); };
    const auto letters = [](qint64 sent) { return EndlessReplyPeer::body(sent, 64 * kilobyte); };
    Reply plentiful{200, {}, letters};
    plentiful.sendBuffer = std::nullopt;  // thirty-two megabytes would crawl through a small one
    const QByteArray json = R"({"outlets":[)" + QByteArray(5 * megabyte, '1') + "]}";
    struct Case {
        const char* name;
        Reply reply;
        qint64 cap;
        HttpClient::Failure failure;
        QString text;
        qint64 mostSent;  // of the body, what the network may take from the peer: the cap (compressed, where it
                          // is), the read-ahead, and what loopback's buffers hold
    };
    const Case cases[] = {
        // Inflating twenty-fold, as fast as it is taken: "too large" once the cap is inflated.
        {"endless gzip", {200, {encoded(Format::gzip)}, stream(CompressedBodies::showData(Format::gzip), 64 * megabyte)},
         4 * megabyte, HttpClient::Failure::tooLarge, HttpClient::tooLargeText, 2 * megabyte},
        {"endless deflate", {200, {encoded(Format::deflate)}, stream(CompressedBodies::showData(Format::deflate), 64 * megabyte)},
         32 * megabyte, HttpClient::Failure::tooLarge, HttpClient::tooLargeText, 4 * megabyte},
        // An endless plain body, against a device's small cap and the switch services' large one.
        {"endless plain, small cap", {200, {}, letters}, 64 * kilobyte, HttpClient::Failure::tooLarge,
         HttpClient::tooLargeText, 1 * megabyte},
        {"endless plain, large cap", plentiful, 32 * megabyte, HttpClient::Failure::tooLarge, HttpClient::tooLargeText,
         32 * megabyte + 64 * kilobyte + mostInTcpBuffers()},
        // Zeros, a thousand-fold, under a cap Qt's own check comes before: the body cannot be read.
        {"stopped bomb", {200, {encoded(Format::gzip)}, stream(CompressedBodies::zeros(Format::gzip), 10 * megabyte)},
         32 * megabyte, HttpClient::Failure::transport, HttpClient::unreadableText, 2 * megabyte},
        {"damaged gzip", {200, {encoded(Format::gzip)}, {}, CompressedBodies::damaged(CompressedBodies::compressed(json, Format::gzip))},
         4 * megabyte, HttpClient::Failure::transport, HttpClient::unreadableText, 1 * megabyte},
        // A body past the cap that comes whole, plain or inflating at once from a few kilobytes.
        {"over the cap in one piece", {200, {}, {}, json}, 64 * kilobyte, HttpClient::Failure::tooLarge,
         HttpClient::tooLargeText, 2 * megabyte},
        {"inflating past the cap in one piece", {200, {encoded(Format::gzip)}, {}, CompressedBodies::compressed(json, Format::gzip)},
         4 * megabyte, HttpClient::Failure::tooLarge, HttpClient::tooLargeText, 2 * megabyte},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndlessReplyPeer peer(c.reply);
        WatchedNetwork network;
        auto request = get(peer.url("/"));
        request.maxBodyBytes = c.cap;
        const auto result = sendAndWait(request, &network);
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_EQ(result.errorText, c.text);
        EXPECT_FALSE(result.status.has_value());  // never a 200
        EXPECT_TRUE(result.body.isEmpty());
        // What the client held: the network's thread read no further ahead than a small buffer, and took
        // from the peer little more than the cap.
        EXPECT_EQ(network.replies(), 1);
        EXPECT_GT(network.mostReadAhead(), 0);
        EXPECT_LE(network.mostReadAhead(), std::min(c.cap, 64 * kilobyte));
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer.finished(); }, 20'000));
        EXPECT_LE(peer.bodyBytesSent(), c.mostSent);
    }
}

TEST(HttpClient, NotAllowedAddressesAreRefusedBeforeAnyConnection) {
    auto request = get(QUrl("http://192.0.2.1/feed.json"));
    request.schemes = HttpClient::Schemes::httpsOrLoopback;
    const auto result = sendAndWait(request);
    EXPECT_EQ(result.failure, HttpClient::Failure::notAllowed);
}

TEST(HttpClient, RedirectPolicies) {
    TestHttpServer target([](const auto&) { return Response{200, "moved here"}; });
    TestHttpServer origin([&](const TestHttpServer::Request& r) {
        if (r.path == "/same") return std::optional<Response>(Response{302, {}, {{"Location", "/final"}}});
        if (r.path == "/final") return std::optional<Response>(Response{200, "same host"});
        if (r.path == "/keep")
            return std::optional<Response>(Response{307, {}, {{"Location", target.url("/there").toEncoded()}}});
        return std::optional<Response>(Response{302, {}, {{"Location", target.url("/there").toEncoded()}}});
    });

    auto request = get(origin.url("/other"));
    request.redirects = HttpClient::Redirects::none;
    EXPECT_EQ(sendAndWait(request).status, 302);

    request.redirects = HttpClient::Redirects::sameOrigin;
    EXPECT_EQ(sendAndWait(request).status, 302);  // another port is another origin
    request.url = origin.url("/same");
    EXPECT_EQ(sendAndWait(request).body, "same host");

    // To another host the credentials stay behind.
    request.url = origin.url("/other");
    request.redirects = HttpClient::Redirects::anyHost;
    request.headers = {{"Authorization", "Basic c2VjcmV0"}, {"X-Keep", "1"}};
    const auto followed = sendAndWait(request);
    EXPECT_EQ(followed.body, "moved here");
    ASSERT_EQ(target.requests().size(), 1);
    EXPECT_FALSE(target.requests()[0].headers.contains("authorization"));
    EXPECT_EQ(target.requests()[0].headers.value("x-keep"), "1");

    // A 302 turns a POST into a bodiless GET; a 307 would carry the body along, so it is handed back.
    request.method = "POST";
    request.body = "form";
    EXPECT_EQ(sendAndWait(request).body, "moved here");
    ASSERT_EQ(target.requests().size(), 2);
    EXPECT_EQ(target.requests()[1].method, "GET");
    EXPECT_TRUE(target.requests()[1].body.isEmpty());
    request.url = origin.url("/keep");
    EXPECT_EQ(sendAndWait(request).status, 307);
    EXPECT_EQ(target.requests().size(), 2);
}

TEST(HttpClient, ACancelledCallNeverCallsBack) {
    TestHttpServer silent([](const auto&) { return std::nullopt; });
    QObject context;  // ends the calls with the test, whatever assertion ends it
    bool called = false;
    auto call = HttpClient::send(get(silent.url("/")), &context, [&](const auto&) { called = true; });
    QSignalSpy received(&silent, &TestHttpServer::received);
    ASSERT_TRUE(received.wait(5000));
    EXPECT_TRUE(call.active());
    QSignalSpy closed(&silent, &TestHttpServer::closed);
    call.cancel();
    EXPECT_FALSE(call.active());
    // The server sees the cancelled call's connection go, and a call made after it is answered: by then
    // anything the cancelled call had left to say would have been said.
    ASSERT_TRUE(closed.wait(5000));
    TestHttpServer answering([](const auto&) { return TestHttpServer::Response(200, "later"); });
    std::optional<QByteArray> later;
    HttpClient::send(get(answering.url("/")), &context, [&](const auto& result) { later = result.body; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.has_value(); }, 5000));
    EXPECT_EQ(*later, "later");
    EXPECT_FALSE(called);
}
