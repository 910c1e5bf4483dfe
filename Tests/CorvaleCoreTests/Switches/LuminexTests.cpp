#include <gtest/gtest.h>

// Records are built from their leading fields; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "Switches/Luminex.h"

namespace {

using Luminex::Json;

TEST(LuminexReaders, StrIntBool) {
    struct Case {
        Json value;
        std::optional<std::string> str;
        std::optional<std::int64_t> integer;
        std::optional<bool> boolean;
    };
    const Case cases[] = {
        {"  Stage \t", "Stage", std::nullopt, false},
        {" \t ", std::nullopt, std::nullopt, false},
        {"\nx\n", "\nx\n", std::nullopt, false},
        {"\u00A0x\u2003", "x", std::nullopt, false},
        {12, "12", 12, true},
        {-3, "-3", -3, true},
        {12.5, std::nullopt, 12, std::nullopt},
        {4.0, "4", 4, true},
        {2.9, std::nullopt, 2, std::nullopt},
        {-2.9, std::nullopt, -2, std::nullopt},
        {0, "0", 0, false},
        {2, "2", 2, true},
        {0.5, std::nullopt, 0, std::nullopt},
        {" 42 ", "42", 42, false},
        {"+7", "+7", 7, false},
        {"-7", "-7", -7, false},
        {"4.0", "4.0", std::nullopt, false},
        {"1e3", "1e3", std::nullopt, false},
        {"0x1F", "0x1F", std::nullopt, false},
        {"4 2", "4 2", std::nullopt, false},
        {"-", "-", std::nullopt, false},
        {"", std::nullopt, std::nullopt, false},
        {"99999999999999999999", "99999999999999999999", std::nullopt, false},
        {"9223372036854775807", "9223372036854775807", INT64_MAX, false},
        {"-9223372036854775808", "-9223372036854775808", INT64_MIN, false},
        {"9223372036854775808", "9223372036854775808", std::nullopt, false},
        {9223372036854775807LL, "9223372036854775807", INT64_MAX, true},
        {18446744073709551615ULL, std::nullopt, std::nullopt, true},
        {1e19, std::nullopt, std::nullopt, true},
        {-9.3e18, std::nullopt, std::nullopt, true},
        {"TRUE", "TRUE", std::nullopt, true},
        {"On", "On", std::nullopt, true},
        {"Enabled", "Enabled", std::nullopt, true},
        {"enable", "enable", std::nullopt, false},
        {" true", "true", std::nullopt, false},
        {"yes", "yes", std::nullopt, false},
        {"0", "0", 0, false},
        {"1", "1", 1, true},
        {true, std::nullopt, std::nullopt, true},
        {false, std::nullopt, std::nullopt, false},
        {nullptr, std::nullopt, std::nullopt, std::nullopt},
        {Json::array({1}), std::nullopt, std::nullopt, std::nullopt},
        {Json::object(), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Luminex::str(c.value), c.str) << c.value.dump();
        EXPECT_EQ(Luminex::integer(c.value), c.integer) << c.value.dump();
        EXPECT_EQ(Luminex::boolean(c.value), c.boolean) << c.value.dump();
    }
}

TEST(LuminexReaders, Ints) {
    EXPECT_EQ(Luminex::ints(Json::parse(R"([1,"2"," 3 ","x",4.7,null,true])")), (std::vector<std::int64_t>{1, 2, 3, 4}));
    EXPECT_TRUE(Luminex::ints(Json::parse(R"({"a":1})")).empty());
    EXPECT_TRUE(Luminex::ints(Json()).empty());
}

TEST(LuminexReaders, Dicts) {
    const Json array = Json::parse(R"([{"a":1},{"b":2}])");
    EXPECT_EQ(Luminex::dicts(array).size(), 2u);
    EXPECT_EQ(Luminex::dicts(array, "group").size(), 2u);
    const Json wrapped = Json::parse(R"({"group":[{"a":1}]})");
    EXPECT_EQ(Luminex::dicts(wrapped, "group").size(), 1u);
    EXPECT_TRUE(Luminex::dicts(wrapped).empty());
    EXPECT_TRUE(Luminex::dicts(Json::parse(R"({"group":{"a":1}})"), "group").empty());
    EXPECT_TRUE(Luminex::dicts(Json::parse(R"([{"a":1},2])"), "group").empty());
    EXPECT_TRUE(Luminex::dicts(Json::parse(R"({"group":[{"a":1},2]})"), "group").empty());
    EXPECT_TRUE(Luminex::dicts(Json::parse(R"({"x":{"group":[{"a":1}]}})"), "group").empty());
    EXPECT_TRUE(Luminex::dicts(Json(), "group").empty());
}

// Expected bodies were written once with Python:
//   json.dumps(obj, sort_keys=True, separators=(",", ":"), ensure_ascii=False)
// and then every "/" replaced by "\/" by hand, as the switch client writes them.
TEST(LuminexBody, SortedCompactBytes) {
    EXPECT_EQ(Luminex::body(Json{{"speed", "10gbps fdx"}, {"mode", "fixed"}}), R"({"mode":"fixed","speed":"10gbps fdx"})");
    EXPECT_EQ(Luminex::body(Json{{"group_id", 30}, {"name", "Dante a/b"}, {"vid", 300}, {"color", "#ff0000"}, {"allow_config", true}}),
              R"({"allow_config":true,"color":"#ff0000","group_id":30,"name":"Dante a\/b","vid":300})");
    EXPECT_EQ(Luminex::body(Json("a/b")), R"("a\/b")");
    EXPECT_EQ(Luminex::body(Json(true)), "true");
    EXPECT_EQ(Luminex::body(Json(12)), "12");
    EXPECT_EQ(Luminex::body(Json("B\u00FChne")), "\"B\u00FChne\"");
    EXPECT_EQ(Luminex::body(Json("\xFF")), "null");
}

TEST(LuminexFailure, Messages) {
    struct Case {
        std::int64_t status;
        const char* body;
        const char* message;
    };
    const Case cases[] = {
        {401, "", "The switch refused the login."},
        {403, R"({"reason":"  Locked "})", "Locked"},
        {401, R"({"reason":"Bad password"})", "Bad password"},
        {404, R"({"code":17})", "17"},
        {404, R"({"reason":" ","code":"E_NOPE"})", "E_NOPE"},
        {404, "[]", "Not found on this switch."},
        {500, R"({"reason":"   "})", "The switch returned HTTP 500."},
        {502, "<html>", "The switch returned HTTP 502."},
        {418, R"("reason")", "The switch returned HTTP 418."},
    };
    for (const auto& c : cases) {
        const auto f = Luminex::failure(c.status, c.body);
        EXPECT_EQ(f, (Luminex::Failure{c.status, c.message})) << c.status << " " << c.body;
    }
}

TEST(LuminexJSON, AnyTopLevelValue) {
    EXPECT_EQ(Luminex::json("true"), Json(true));
    EXPECT_EQ(Luminex::json("null"), Json(nullptr));
    EXPECT_EQ(Luminex::json(R"( "x" )"), Json("x"));
    EXPECT_EQ(Luminex::json(""), std::nullopt);
    EXPECT_EQ(Luminex::json("{"), std::nullopt);
    EXPECT_EQ(Luminex::json("[1] 2"), std::nullopt);
    EXPECT_EQ(Luminex::json(std::string(600, '[') + std::string(600, ']')), std::nullopt);  // too deep
    EXPECT_TRUE(Luminex::json(std::string(500, '[') + std::string(500, ']')).has_value());
    EXPECT_EQ(Luminex::json(R"(["[[[[["])"), Json::parse(R"(["[[[[["])"));
}

TEST(LuminexMAC, Normalising) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"00:0A:95:9D:68:16", "000a959d6816"}, {"00-0a-95-9d-68-16", "000a959d6816"}, {"000a.959d.6816", "000a959d6816"},
        {"000A959D6816", "000a959d6816"},      {"00 0a 95 9d 68 1g6", "000a959d6816"},  {"000a959d681", std::nullopt},
        {"000a959d68160", std::nullopt},       {"MAC 00:0a:95:9d:68:16", std::nullopt}, {"0:a:95:9d:68:16", std::nullopt},
        {"00:0a:95:9d:68:1g", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Luminex::normalizeMAC(c.text), c.expected) << c.text;
}

}  // namespace
