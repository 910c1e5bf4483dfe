// The fake GigaCore's knobs over HTTP, as a run by hand uses them.
#include <gtest/gtest.h>

#include <QTest>

#include "Luminex/FakeLuminexSwitch.h"
#include "Net/HttpClient.h"

namespace {

HttpClient::Result send(const QUrl& url, const QByteArray& method, const QByteArray& body = {}) {
    HttpClient::Request request;
    request.url = url;
    request.method = method;
    request.body = body;
    std::optional<HttpClient::Result> result;
    HttpClient::send(request, nullptr, [&](const HttpClient::Result& r) { result = r; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 60000));
    return result ? *result : HttpClient::Result();
}

TEST(FakeLuminexControl, ScenariosFailuresModesAndTheLogAnswerUnderTheirOwnRoot) {
    FakeLuminex::Switch fake(FakeLuminex::Switch::Options{});
    ASSERT_TRUE(fake.listen());
    const auto url = [&](const QString& path) { return fake.http()->url(path); };

    EXPECT_EQ(send(url("/__fake/scenario"), "POST", "link-down 3").status, 200);
    EXPECT_EQ(fake.ports[3]["link_state"], "down");
    EXPECT_EQ(send(url("/__fake/scenario"), "POST", "no such thing").status, 400);

    EXPECT_EQ(send(url("/__fake/fail?path=/system&status=503&times=1"), "POST", R"({"reason":"busy"})").status, 200);
    const auto failed = send(url("/api/system"), "GET");
    EXPECT_EQ(failed.status, 503);
    EXPECT_EQ(failed.body, R"({"reason":"busy"})");
    EXPECT_EQ(send(url("/api/system"), "GET").status, 200);

    EXPECT_EQ(send(url("/__fake/mode?gen1=1"), "POST").status, 200);
    EXPECT_EQ(send(url("/api/device"), "GET").status, 404);
    EXPECT_EQ(send(url("/__fake/mode?gen1=0&quirks=1"), "POST").status, 200);
    const auto groups = send(url("/api/groups"), "GET");
    EXPECT_TRUE(nlohmann::json::parse(groups.body.toStdString()).contains("group"));

    const auto log = nlohmann::json::parse(send(url("/__fake/log"), "GET").body.toStdString());
    ASSERT_TRUE(log.is_array());
    EXPECT_EQ(log[0]["method"], "POST");
    EXPECT_EQ(log[0]["target"], "/__fake/scenario");
    EXPECT_EQ(log[0]["body"], "link-down 3");
    EXPECT_EQ(log[0]["scheme"], "http");
}

}  // namespace
