#include <gtest/gtest.h>

// Records are built from their leading fields; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "Switches/Netgear.h"
#include "Switches/NetgearReply.h"

namespace {

using Netgear::Failure;
using Netgear::Json;

TEST(NetgearPayload, Envelope) {
    struct Case {
        const char* label;
        const char* body;
        std::optional<Json> value;
        std::optional<Failure> failure;
    };
    const Case cases[] = {
        {"success with one data member", R"({"deviceInfo":{"name":"A","model":"M"},"resp":{"status":"success","respCode":0}})",
         Json::parse(R"({"name":"A","model":"M"})"), std::nullopt},
        {"capitals and a text code", R"({"x":[1],"resp":{"status":"SUCCESS","respCode":" 0 "}})", Json::parse("[1]"), std::nullopt},
        {"code 5", R"({"resp":{"status":"success","respCode":5,"respMsg":"  Busy now \t"}})", std::nullopt, Failure{5, "Busy now"}},
        {"code 5 without message", R"({"resp":{"status":"success","respCode":5}})", std::nullopt,
         Failure{5, "The switch reported a failure (5)."}},
        {"failure status with code 0", R"({"resp":{"status":"failure","respCode":0}})", std::nullopt,
         Failure{0, "The switch reported a failure (0)."}},
        {"blank message, no code", R"({"resp":{"status":"failure","respMsg":"   "}})", std::nullopt,
         Failure{std::nullopt, "The switch reported a failure (-1)."}},
        {"status not text", R"({"resp":{"status":1,"respCode":"2"},"d":1})", std::nullopt,
         Failure{2, "The switch reported a failure (2)."}},
        {"neither status nor code", R"({"d":{"a":1},"resp":{}})", Json::parse(R"({"a":1})"), std::nullopt},
        {"only resp", R"({"resp":{"status":"success"}})", std::nullopt, std::nullopt},
        {"two data members", R"({"a":1,"b":2,"resp":{"status":"success"}})", Json::parse(R"({"a":1,"b":2})"), std::nullopt},
        {"resp not an object", R"({"resp":"failure","a":1})", Json(1), std::nullopt},
        {"top-level array", R"([{"resp":{"status":"failure"}}])", Json::parse(R"([{"resp":{"status":"failure"}}])"),
         std::nullopt},
        {"null data member", R"({"d":null})", Json(nullptr), std::nullopt},
        {"not JSON", "<html>", std::nullopt, Failure{std::nullopt, "The switch didn't return JSON."}},
        {"bare text", R"("ok")", std::nullopt, Failure{std::nullopt, "The switch didn't return JSON."}},
        {"empty", "", std::nullopt, Failure{std::nullopt, "The switch didn't return JSON."}},
    };
    for (const auto& c : cases) {
        const auto p = Netgear::payload(c.body);
        EXPECT_EQ(p.failure, c.failure) << c.label;
        EXPECT_EQ(p.value, c.value) << c.label;
    }
}

TEST(NetgearPayload, ErrorStatus) {
    struct Case {
        const char* label;
        int status;
        const char* body;
        std::optional<Failure> failure;
    };
    const Case cases[] = {
        {"empty body", 500, "", Failure{500, "The switch returned HTTP 500."}},
        {"a proxy's page", 502, "<html>Bad Gateway</html>", Failure{502, "The switch returned HTTP 502."}},
        {"JSON without a failure", 502, "{}", Failure{502, "The switch returned HTTP 502."}},
        {"bare text", 404, R"("gone")", Failure{404, "The switch returned HTTP 404."}},
        {"the switch's own message", 400, R"({"resp":{"status":"failure","respCode":12,"respMsg":"Bad VLAN"}})",
         Failure{12, "Bad VLAN"}},
        {"not an HTTP reply", 0, R"({"a":1})", Failure{0, "The switch returned HTTP 0."}},
        {"a success status reads the body", 200, "", Failure{std::nullopt, "The switch didn't return JSON."}},
        {"success", 204, R"({"a":1,"resp":{"status":"success"}})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto p = Netgear::reply(c.status, c.body);
        EXPECT_EQ(p.failure, c.failure) << c.label;
        if (c.failure) {
            EXPECT_FALSE(p.value.has_value()) << c.label;
        }
    }
    EXPECT_EQ(Netgear::reply(201, R"({"a":1})").value, Json(1));
}

TEST(NetgearRecords, Unwrapping) {
    struct Case {
        const char* value;
        size_t count;
    };
    const Case cases[] = {
        {R"({"a":{"b":[{"x":1},{"y":2}]}})", 2},
        {R"({"name":"only"})", 0},  // taken for a wrapper of a text
        {R"({"name":"A","model":"B"})", 1},
        {R"({})", 1},
        {R"([{"x":1},3])", 0},
        {R"([])", 0},
        {R"("text")", 0},
        {R"(null)", 0},
        {R"({"w":{"name":"A","model":"B"}})", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Netgear::records(Json::parse(c.value)).size(), c.count) << c.value;
}

TEST(NetgearCoercions, IntegerBooleanText) {
    struct Case {
        Json value;
        std::optional<std::int64_t> integer;
        std::optional<bool> boolean;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {7, 7, true, "7"},
        {-2.9, -2, std::nullopt, std::nullopt},
        {4.0, 4, true, "4"},
        {0, 0, false, "0"},
        {2, 2, true, "2"},
        {" 26 ", 26, false, "26"},
        {"+7", 7, false, "+7"},
        {"2a", std::nullopt, false, "2a"},
        {"4.0", std::nullopt, false, "4.0"},
        {"", std::nullopt, false, std::nullopt},
        {"Enable", std::nullopt, true, "Enable"},
        {"ON", std::nullopt, true, "ON"},
        {" true", std::nullopt, false, "true"},
        {"yes", std::nullopt, false, "yes"},
        {"1", 1, true, "1"},
        {"99999999999999999999", std::nullopt, false, "99999999999999999999"},
        {1e20, std::nullopt, true, std::nullopt},
        {true, std::nullopt, true, std::nullopt},
        {nullptr, std::nullopt, std::nullopt, std::nullopt},
        {Json::array(), std::nullopt, std::nullopt, std::nullopt},
        {Json::object(), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Netgear::integer(c.value), c.integer) << c.value.dump();
        EXPECT_EQ(Netgear::boolean(c.value), c.boolean) << c.value.dump();
        EXPECT_EQ(Netgear::str(c.value), c.text) << c.value.dump();
    }
}

TEST(NetgearLogin, BodyAndToken) {
    const auto body = Netgear::loginBody("admin", "p\"w/\u00E9");
    ASSERT_TRUE(body);
    EXPECT_EQ(Json::parse(*body), Json::parse(R"({"login":{"username":"admin","password":"p\"w/\u00e9"}})"));
    EXPECT_EQ(body->find(' '), std::string::npos);
    EXPECT_EQ(Netgear::loginBody("admin", "\xFF"), std::nullopt);  // not writable as JSON

    EXPECT_EQ(Netgear::token(Json::parse(R"({"token":" tok-1 ","expire":"86400"})")), "tok-1");
    EXPECT_EQ(Netgear::token(Json::parse(R"({"token":123})")), "123");
    EXPECT_EQ(Netgear::token(Json::parse(R"({"token":""})")), std::nullopt);
    EXPECT_EQ(Netgear::token(Json::parse(R"([{"token":"t"}])")), std::nullopt);
}

TEST(NetgearDeviceInfo, Fields) {
    const auto info = Netgear::deviceInfo(Json::parse(
        R"({"deviceInfo":{"name":"Stage rack","model":"M4250-26G4F-PoE+","serialNumber":"6LB0001","macAddr":"00:50:C2:AA:BB:CC",)"
        R"("swVer":"13.0.5.24","lanIpAddress":"10.0.0.2","upTime":"1 days 02:03","numOfPorts":" 26 "}})"));
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, (Netgear::DeviceInfo{"Stage rack", "M4250-26G4F-PoE+", "6LB0001", "0050c2aabbcc", "13.0.5.24",
                                          "10.0.0.2", "1 days 02:03", 26}));
    const auto odd = Netgear::deviceInfo(Json::parse(R"({"macAddr":"00:50:C2:AA:BB:C","numOfPorts":"2x"})"));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->mac, std::nullopt);
    EXPECT_EQ(odd->ports, std::nullopt);
    EXPECT_EQ(Netgear::deviceInfo(Json::parse(R"({"numOfPorts":10.0, "x":1})"))->ports, 10);
    EXPECT_EQ(Netgear::deviceInfo(Json::parse("[]")), std::nullopt);
}

}  // namespace
