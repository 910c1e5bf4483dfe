#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "Matrix/AJAKumo.h"
#include "Matrix/AJAKumoState.h"

namespace AJAKumo {

TEST(AJAKumo, PathsAndParameterNames) {
    EXPECT_EQ(get(systemName), "/config?action=get&configid=0&paramid=eParamID_SysName&alt=json");
    EXPECT_EQ(get(productID), "/config?action=get&configid=0&paramid=eParamID_KumoProductID&alt=json");
    EXPECT_EQ(set(destinationStatus(3), "12"),
              "/config?action=set&configid=0&paramid=eParamID_XPT_Destination3_Status&value=12");
    EXPECT_EQ(set(sourceLine(1, 1), ""), "/config?action=set&configid=0&paramid=eParamID_XPT_Source1_Line_1&value=");
    EXPECT_EQ(sourceLine(12, 2), "eParamID_XPT_Source12_Line_2");
    EXPECT_EQ(destinationLine(64, 1), "eParamID_XPT_Destination64_Line_1");
    EXPECT_EQ(destinationStatus(10), "eParamID_XPT_Destination10_Status");
    EXPECT_EQ(loginPath, "/authenticator/login");
}

TEST(AJAKumo, ValuesKeepLettersMarksAndNumbers) {
    const struct {
        const char* value;
        const char* encoded;
    } cases[] = {
        {"Cam A-1", "Cam%20A%2D1"},
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},               // "Café"
        {"Cafe\xCC\x81", "Cafe\xCC\x81"},             // the accent as a combining mark
        {"50%", "50%25"},
        {"", ""},
        {"\xD9\xA3\xC2\xBD", "\xD9\xA3\xC2\xBD"},     // Arabic-Indic three and "½" are numbers
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},  // "日本"
        {"a&b=c+d#e?f/g", "a%26b%3Dc%2Bd%23e%3Ff%2Fg"},
        {"_.~", "%5F%2E%7E"},
        {"\xF0\x9F\x8E\xA5", "%F0%9F%8E%A5"},         // an emoji is a symbol
        {"line\r\nnext\t", "line%0D%0Anext%09"},
        {"\xE2\x80\x83", "%E2%80%83"},                // an em space
        {"a\xFF" "b\xC3", "a%FFb%C3"},               // bytes that are not UTF-8 go one by one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encoded(c.value), c.encoded) << c.value;
        EXPECT_EQ(set("p", c.value), std::string("/config?action=set&configid=0&paramid=p&value=") + c.encoded);
    }
}

TEST(AJAKumo, SizesByProduct) {
    EXPECT_EQ(size(1), (Size{16, 16}));
    EXPECT_EQ(size(2), (Size{16, 4}));
    EXPECT_EQ(size(3), (Size{32, 32}));
    EXPECT_EQ(size(5), (Size{64, 64}));
    for (const std::int64_t unknown : std::initializer_list<std::int64_t>{4, 0, 6, -1, 9223372036854775807}) EXPECT_EQ(size(unknown), std::nullopt);
}

TEST(AJAKumo, ReplyValue) {
    const struct {
        std::string body;
        std::optional<std::string> value;
    } cases[] = {
        {R"({"paramid":"eParamID_SysName","value":"7"})", "7"},
        {R"({"value":7})", "7"},
        {R"({"value":-3})", "-3"},
        {R"({"value":18446744073709551615})", "18446744073709551615"},
        {R"({"value":7.0})", "7"},
        {R"({"value":7.5})", "7.5"},
        {R"({"value":true})", "1"},
        {R"({"value":false})", "0"},
        {R"({"value":" A "})", " A "},  // a text value is not trimmed
        {R"({"value":""})", ""},
        {"\r\n{\"value\":\"Router\"}\r\n", "Router"},
        {R"( {"value":null} )", R"({"value":null})"},  // the whole body, trimmed
        {R"({"value":[1]})", R"({"value":[1]})"},
        {R"({"paramid":"x"})", R"({"paramid":"x"})"},
        {" 12 \n", "12"},  // a bare number is not taken as JSON
        {"[1,2]", "[1,2]"},
        {"true", "true"},
        {"<html><body>401</body></html>", std::nullopt},
        {"\n  <?xml version=\"1.0\"?>", std::nullopt},
        {"", std::nullopt},
        {" \t\r\n", std::nullopt},
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {R"({"value":"7")", R"({"value":"7")"},  // broken JSON is text
    };
    for (const auto& c : cases) EXPECT_EQ(value(c.body), c.value) << c.body;
}

TEST(AJAKumoState, NamesFromLabelLines) {
    State state;
    EXPECT_EQ(state.sourceName(5), "Source 5");
    EXPECT_EQ(state.destinationName(2), "Dest 2");
    const struct {
        std::vector<std::string> lines;
        const char* name;
    } cases[] = {
        {{"  Cam ", ""}, "Cam"},
        {{"A", "B"}, "A B"},
        {{"", " "}, "Source 5"},
        {{"\tStage\t", "  Left"}, "Stage Left"},
        {{"Cam\n"}, "Cam\n"},  // line ends are not trimmed
        {{}, "Source 5"},
    };
    for (const auto& c : cases) {
        state.sourceLabels[5] = c.lines;
        EXPECT_EQ(state.sourceName(5), c.name);
    }
    state.destinationLabels[2] = {"Program", "Out"};
    EXPECT_EQ(state.destinationName(2), "Program Out");
    EXPECT_EQ(state.destinationName(3), "Dest 3");
    EXPECT_EQ(State::label(std::nullopt, "fallback"), "fallback");
}

}  // namespace AJAKumo
