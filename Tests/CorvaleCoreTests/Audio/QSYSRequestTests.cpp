// Building Q-SYS requests: the JSON-RPC envelope with its one zero byte, and the requests of the client.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Audio/DSPPrinters.h"
#include "Audio/QSYS.h"

namespace qsys_request_tests {

using Json = nlohmann::json;

// The JSON of one request after checking that it ends in its only zero byte.
Json envelope(const std::string& bytes) {
    EXPECT_FALSE(bytes.empty());
    if (bytes.empty()) return {};
    EXPECT_EQ(bytes.back(), '\0');
    EXPECT_EQ(bytes.find('\0'), bytes.size() - 1) << "a zero byte before the terminator";
    return Json::parse(bytes.substr(0, bytes.size() - 1));
}

std::vector<std::string> members(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

QSYS::Control control(std::string name, std::string type) {
    QSYS::Control c;
    c.name = std::move(name);
    c.type = std::move(type);
    return c;
}

}  // namespace qsys_request_tests

TEST(QSYSRequest, KeepAliveIsOneFixedText) {
    EXPECT_EQ(QSYS::keepAlive(), std::string(R"({"jsonrpc":"2.0","method":"NoOp","params":{}})") + '\0');
    EXPECT_EQ(QSYS::request("NoOp", nlohmann::json::object()), QSYS::keepAlive());
    EXPECT_EQ(QSYS::port, 1710);
}

TEST(QSYSRequest, TheIdIsAnIntegerMemberOnlyWhenGiven) {
    using qsys_request_tests::envelope;
    using qsys_request_tests::members;
    struct Case {
        nlohmann::json params;
        std::optional<std::int64_t> id;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, 12, R"({"jsonrpc":"2.0","method":"M","params":0,"id":12})"},
        {0, std::nullopt, R"({"jsonrpc":"2.0","method":"M","params":0})"},
        {"vantrel", 11, R"({"jsonrpc":"2.0","method":"M","params":"vantrel","id":11})"},
        {nlohmann::json::object(), 0, R"({"jsonrpc":"2.0","method":"M","params":{},"id":0})"},
        {nlohmann::json::array({1, "a"}), -3, R"({"jsonrpc":"2.0","method":"M","params":[1,"a"],"id":-3})"},
        {nullptr, std::numeric_limits<std::int64_t>::max(),
         R"({"jsonrpc":"2.0","method":"M","params":null,"id":9223372036854775807})"},
        {{{"b", 1}, {"a", "x y"}}, 1, R"({"jsonrpc":"2.0","method":"M","params":{"a":"x y","b":1},"id":1})"},
    };
    for (const auto& c : cases) {
        const std::string bytes = QSYS::request("M", c.params, c.id);
        EXPECT_EQ(bytes, std::string(c.text) + '\0');
        const auto json = envelope(bytes);
        EXPECT_EQ(json.at("jsonrpc"), "2.0");
        EXPECT_TRUE(json.at("jsonrpc").is_string());
        if (c.id) {
            EXPECT_EQ(members(json), (std::vector<std::string>{"id", "jsonrpc", "method", "params"}));
            EXPECT_TRUE(json.at("id").is_number_integer());
            EXPECT_EQ(json.at("id").get<std::int64_t>(), *c.id);
        } else {
            EXPECT_EQ(members(json), (std::vector<std::string>{"jsonrpc", "method", "params"}));
        }
    }
}

TEST(QSYSRequest, OnlyTheTerminatorIsAZeroByte) {
    const std::string withZero("Gain\0 1", 7);
    const auto json = qsys_request_tests::envelope(QSYS::request(withZero, {{"Name", withZero}}, 5));
    EXPECT_EQ(json.at("method"), withZero);
    EXPECT_EQ(json.at("params").at("Name"), withZero);
    qsys_request_tests::envelope(QSYS::getControls(withZero).bytes(6));
}

TEST(QSYSRequest, AWriterErrorGivesTheZeroByteAlone) {
    const std::string zero(1, '\0');
    EXPECT_EQ(QSYS::request("Component.Set", {{"Name", "bad \xFF"}}, 11), zero);
    EXPECT_EQ(QSYS::request("bad \xC3", nlohmann::json::object()), zero);
    EXPECT_EQ(QSYS::logon("admin", "\xFE\xFF").bytes(11), zero);
}

// Numbers are written and read with a full stop whatever the process's locale.
class QSYSRequestNumbers : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        m_saved = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr) << GetParam() << " is not installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};

TEST_P(QSYSRequestNumbers, ReadBackAsTheSameDouble) {
    const std::string bytes = QSYS::autoPoll().bytes(14);
    EXPECT_NE(bytes.find(R"("Rate":0.2)"), std::string::npos) << bytes;
    for (const double value : {0.2, -12.5, -0.0, 1e300, 5e-324, -12.345678901234567, 0.1 + 0.2}) {
        const auto call = QSYS::set("Gain 1", qsys_request_tests::control("gain", "Float"), value);
        ASSERT_TRUE(call);
        const auto json = qsys_request_tests::envelope(call->bytes(20));
        const double back = json.at("params").at("Controls").at(0).at("Value").get<double>();
        EXPECT_EQ(back, value);
        EXPECT_EQ(std::signbit(back), std::signbit(value));
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, QSYSRequestNumbers, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "C" : "German"); });

TEST(QSYSRequest, TheClientsRequests) {
    using nlohmann::json;
    const std::vector<QSYS::Control> two = {qsys_request_tests::control("gain", "Float"),
                                            qsys_request_tests::control("mute", "Boolean")};
    struct Case {
        QSYS::Call call;
        const char* method;
        const char* params;
    };
    const std::vector<Case> cases = {
        {QSYS::logon("admin", "1234"), "Logon", R"({"User":"admin","Password":"1234"})"},
        {QSYS::statusGet(), "StatusGet", "0"},
        {QSYS::getComponents(), "Component.GetComponents", R"("vantrel")"},
        {QSYS::destroyGroup(), "ChangeGroup.Destroy", R"({"Id":"vantrel"})"},
        {QSYS::getControls("Gain 1"), "Component.GetControls", R"({"Name":"Gain 1"})"},
        {QSYS::addComponentControls("Gain 1", two), "ChangeGroup.AddComponentControl",
         R"({"Id":"vantrel","Component":{"Name":"Gain 1","Controls":[{"Name":"gain"},{"Name":"mute"}]}})"},
        {QSYS::addComponentControls("Gain 1", {}), "ChangeGroup.AddComponentControl",
         R"({"Id":"vantrel","Component":{"Name":"Gain 1","Controls":[]}})"},
        {QSYS::autoPoll(), "ChangeGroup.AutoPoll", R"({"Id":"vantrel","Rate":0.2})"},
        {QSYS::trigger("Gain 1", qsys_request_tests::control("go", "Trigger")), "Component.Set",
         R"({"Name":"Gain 1","Controls":[{"Name":"go","Value":1}]})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call.method, c.method);
        EXPECT_EQ(c.call.params, json::parse(c.params)) << c.method;
        const auto sent = qsys_request_tests::envelope(c.call.bytes(42));
        EXPECT_EQ(sent.at("method"), c.method);
        EXPECT_EQ(sent.at("params"), json::parse(c.params));
        EXPECT_EQ(sent.at("id"), 42);
    }
    // The integers stay integers on the wire.
    EXPECT_TRUE(QSYS::statusGet().params.is_number_integer());
    EXPECT_TRUE(cases.back().call.params.at("Controls").at(0).at("Value").is_number_integer());
}

TEST(QSYSRequest, SetSendsBooleansAsTruthAndNothingJSONCannotWrite) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* type;
        double value;
        std::optional<nlohmann::json> sent;
    };
    const std::vector<Case> cases = {
        {"Boolean", 0.5, true},   {"Boolean", 0, false},     {"Boolean", -0.0, false}, {"Boolean", nan, true},
        {"Boolean", -inf, true},  {"Float", -12.5, -12.5},   {"Integer", 3, 3.0},      {"Float", 0, 0.0},
        {"Float", nan, {}},       {"Float", inf, {}},        {"Integer", -inf, {}},    {"", nan, {}},
        {"boolean", 0.5, 0.5},    {"Trigger", 1, 1.0},       {"Float", 1e308, 1e308},
    };
    for (const auto& c : cases) {
        const auto call = QSYS::set("Gain 1", qsys_request_tests::control("ctl", c.type), c.value);
        ASSERT_EQ(call.has_value(), c.sent.has_value()) << c.type << ' ' << c.value;
        if (!call) continue;
        EXPECT_EQ(call->method, "Component.Set");
        nlohmann::json expected = {{"Name", "Gain 1"}, {"Controls", nlohmann::json::array({{{"Name", "ctl"}, {"Value", *c.sent}}})}};
        EXPECT_EQ(call->params, expected) << c.type << ' ' << c.value;
        EXPECT_EQ(call->params.at("Controls").at(0).at("Value").is_boolean(), c.sent->is_boolean());
    }
}
