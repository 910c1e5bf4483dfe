#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Feedback/Feedback.h"
#include "Shell/Tool.h"

namespace {

using Json = nlohmann::json;

TEST(Feedback, CategoriesAndMessageLabel) {
    const auto& list = Feedback::categories();
    std::vector<std::pair<std::string_view, std::string_view>> got;
    for (const auto& c : list) got.emplace_back(c.value, c.label);
    EXPECT_EQ(got, (std::vector<std::pair<std::string_view, std::string_view>>{
                       {"bug", "Bug"},
                       {"feature", "Feature request"},
                       {"device", "Device request"},
                       {"question", "Question"},
                       {"praise", "Praise"}}));
    EXPECT_EQ(Feedback::defaultCategory, "bug");
    EXPECT_EQ(Feedback::messageLabel("device"), "Which device (make + model), and what would you like to control?");
    for (std::string_view other : {"bug", "feature", "question", "praise", ""})
        EXPECT_EQ(Feedback::messageLabel(other), "What's going on?");
}

TEST(Feedback, Validity) {
    struct Case {
        std::string_view email, message;
        bool valid;
    };
    const Case cases[] = {
        {"a.b@c", "hi", true},
        {"@.", "hi", true},             // order and place do not matter
        {"x@y", "hi", false},           // no dot
        {"x.y", "hi", false},           // no at sign
        {"", "hi", false},
        {" me@example.org ", "hi", true},
        {"me@example.org", " \n\t \r\n", false},  // only white space and line breaks
        {"me@example.org", "", false},
        {"me@example.org", "\n\nhello\n\n", true},
        {"me@example.org", "\u3000x\u3000", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Feedback::isValid(c.email, c.message), c.valid) << c.email << " / " << c.message;
}

TEST(Feedback, PrepareTrimsOnlyAddressAndName) {
    const auto s = Feedback::prepare("  me@example.org\t", "  \t ", "device", "", "\n\nmessage\n\n", std::nullopt);
    EXPECT_EQ(s.email, "me@example.org");
    EXPECT_EQ(s.name, std::nullopt);  // only spaces: no name
    EXPECT_EQ(s.category, "device");
    EXPECT_EQ(s.subject, "");
    EXPECT_EQ(s.body, "\n\nmessage\n\n");  // sent with its blank lines

    EXPECT_EQ(Feedback::prepare("a@b.c", " Ana Lyst ", "bug", "s", "m", "{}").name, "Ana Lyst");
    // Line breaks are not spaces.
    EXPECT_EQ(Feedback::prepare("a@b.c\n", "\nAna", "bug", "s", "m", std::nullopt).email, "a@b.c\n");
}

TEST(Feedback, RequestBodyMembers) {
    Feedback::Submission s{"me@example.org", std::nullopt, "bug", "", "It \"broke\"", std::nullopt};
    Json body = Json::parse(Feedback::requestBody(s, "1.0 (7)", "Debian GNU/Linux 12 (bookworm)"));
    EXPECT_EQ(body, (Json{{"product", "Vantrel"},
                          {"from_email", "me@example.org"},
                          {"category", "bug"},
                          {"subject", ""},
                          {"body", "It \"broke\""},
                          {"app_version", "1.0 (7)"},
                          {"os_version", "Debian GNU/Linux 12 (bookworm)"}}));

    s.name = "";  // passed but empty: no member either
    s.diagnostics = "";
    body = Json::parse(Feedback::requestBody(s, "v", "o"));
    EXPECT_FALSE(body.contains("from_name"));
    ASSERT_TRUE(body.contains("diagnostics"));
    EXPECT_EQ(body["diagnostics"], "");

    s.name = "Ana";
    s.diagnostics = R"({"interfaces":2})";
    const std::string text = Feedback::requestBody(s, "v", "o");
    body = Json::parse(text);
    EXPECT_EQ(body["from_name"], "Ana");
    // The diagnostics travel as a string holding JSON, not as a nested object.
    ASSERT_TRUE(body["diagnostics"].is_string());
    EXPECT_EQ(body["diagnostics"], R"({"interfaces":2})");
    EXPECT_EQ(text.find('\n'), std::string::npos);  // compact
    EXPECT_EQ(text.find(": "), std::string::npos);
    EXPECT_EQ(text.rfind(R"({"product":"Vantrel","from_email":)", 0), 0u);  // members in the order built
}

TEST(Feedback, RequestBodySurvivesInvalidText) {
    Feedback::Submission s{"me@example.org", "\xff\xfe", "bug", "\xc3", "body", std::nullopt};
    const Json body = Json::parse(Feedback::requestBody(s, "v", "o"));
    EXPECT_EQ(body["subject"], "\xEF\xBF\xBD");
}

TEST(Feedback, AppVersion) {
    EXPECT_EQ(Feedback::appVersion("2.1", "45"), "2.1 (45)");
    EXPECT_EQ(Feedback::appVersion(std::nullopt, "45"), "? (45)");
    EXPECT_EQ(Feedback::appVersion("2.1", std::nullopt), "2.1 (?)");
    EXPECT_EQ(Feedback::appVersion(std::nullopt, std::nullopt), "? (?)");
}

TEST(Feedback, Diagnostics) {
    const auto text = Feedback::diagnostics({5, 2, 7, 1, 3}, {"dante", "ndi", "unifi"});
    ASSERT_TRUE(text);
    const Json d = Json::parse(*text);
    EXPECT_EQ(d["interfaces"], 5);
    EXPECT_EQ(d["interfacesConnected"], 2);
    EXPECT_EQ(d["presets"], 7);
    EXPECT_EQ(d["globalPresets"], 1);
    EXPECT_EQ(d["consoleDevices"], 3);
    ASSERT_TRUE(d["toolsShown"].is_array());
    EXPECT_EQ(d["toolsShown"].size(), 21u);
    EXPECT_EQ(d["toolsShown"][0], "serviceOrder");
    EXPECT_EQ(d["toolsShown"][1], "netgear");  // catalogue order, hidden ones left out
    EXPECT_EQ(d["toolsShown"].back(), "console");
    EXPECT_EQ(d.size(), 6u);
    EXPECT_EQ(text->find(' '), std::string::npos);

    std::set<std::string> all;
    for (Tool t : Tool::allCases()) all.emplace(t.rawValue());
    const Json none = Json::parse(*Feedback::diagnostics({}, all));
    EXPECT_EQ(none["toolsShown"], Json::array());
    EXPECT_EQ(none["interfaces"], 0);
    EXPECT_EQ(none["interfacesConnected"], 0);
}

TEST(Feedback, ReplyOutcome) {
    const std::string fixed(Feedback::rejectedMessage);
    struct Case {
        std::optional<int> status;
        std::string_view body;
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {200, "", std::nullopt},
        {201, "{\"error\":\"ignored\"}", std::nullopt},
        {204, "not json", std::nullopt},
        {299, "", std::nullopt},
        {199, "", fixed},
        {300, "", fixed},
        {400, "", fixed},
        {500, "", fixed},
        {429, R"({"error":"Slow down — 3 per hour."})", "Slow down — 3 per hour."},
        {400, R"({"error":"<b>bold</b>"})", "<b>bold</b>"},  // verbatim
        {500, "<html><body>Internal Server Error</body></html>", fixed},
        {500, R"({"error":5})", fixed},
        {500, R"({"error":{"message":"x"}})", fixed},
        {500, R"({"message":"x"})", fixed},
        {500, R"(["error"])", fixed},
        {500, "\"error\"", fixed},
        {500, "{\"error\":\"cut", fixed},
        {std::nullopt, R"({"error":"not from HTTP"})", "not from HTTP"},
        {std::nullopt, "", fixed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Feedback::replyError(c.status, c.body), c.error) << c.status.value_or(-1) << " " << c.body;
}

TEST(Feedback, ReplyParsingNeverFails) {
    std::string deep(100000, '[');
    EXPECT_EQ(Feedback::replyError(500, deep), std::string(Feedback::rejectedMessage));
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    EXPECT_EQ(Feedback::replyError(500, bytes), std::string(Feedback::rejectedMessage));
    EXPECT_EQ(Feedback::replyError(500, "{\"error\":\"\xff\"}"), std::string(Feedback::rejectedMessage));
}

}  // namespace
