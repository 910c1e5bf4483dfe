// Reading Q-SYS replies: numbers, the component and control lists with their order, change reports and
// the engine status.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Audio/DSPPrinters.h"
#include "Audio/QSYS.h"

namespace qsys_replies_tests {

using Json = nlohmann::json;

std::vector<std::string> names(const std::vector<QSYS::Component>& list) {
    std::vector<std::string> out;
    for (const auto& c : list) out.push_back(c.name + "/" + c.type);
    return out;
}

std::vector<std::string> names(const std::vector<QSYS::Control>& list) {
    std::vector<std::string> out;
    for (const auto& c : list) out.push_back(c.name);
    return out;
}

QSYS::Control control(std::string name, std::string type, std::optional<double> value, std::string string,
                      std::optional<double> position, std::optional<double> min, std::optional<double> max,
                      bool writable) {
    return {std::move(name), std::move(type), value, std::move(string), position, min, max, writable};
}

// The controls of a GetControls result holding the given elements.
std::vector<QSYS::Control> controlsOf(const char* elements) {
    return QSYS::controls(Json::parse(std::string(R"({"Name":"Gain 1","Controls":)") + elements + "}"));
}

}  // namespace qsys_replies_tests

// Reading must not follow the process locale (a decimal comma under de_DE).
class QSYSNum : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        m_saved = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr) << GetParam() << " is not installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};

TEST_P(QSYSNum, Cases) {
    using nlohmann::json;
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        json value;
        std::optional<double> expected;
    };
    const std::vector<Case> cases = {
        {12, 12.0},          {-9.5, -9.5},          {true, 1.0},          {false, 0.0},        {"3.5", 3.5},
        {"-12.25", -12.25},  {"+2", 2.0},           {"1e3", 1000.0},      {"0x1p3", 8.0},      {"inf", inf},
        {"-Infinity", -inf}, {"1e400", inf},        {" 3.5", std::nullopt}, {"\t1", std::nullopt},
        {"\n1", std::nullopt}, {"3.5 ", std::nullopt}, {"3,5", std::nullopt}, {"", std::nullopt},
        {"abc", std::nullopt}, {"1.5dB", std::nullopt}, {std::string("1\0", 2), std::nullopt},
        {nullptr, std::nullopt}, {json::array({1}), std::nullopt}, {json::object(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(QSYS::num(c.value), c.expected) << c.value.dump();
    const auto nan = QSYS::num("nan");
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(*nan));
    // Number members of a control read the same way.
    const auto list = qsys_replies_tests::controlsOf(R"([{"Name":"a","Value":"-3.5","ValueMin":"-1e2","ValueMax":"2,5"}])");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].value, -3.5);
    EXPECT_EQ(list[0].min, -100.0);
    EXPECT_EQ(list[0].max, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Locales, QSYSNum, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "C" : "German"); });

TEST(QSYSComponents, OnlyAnArrayOfObjectsGivesComponents) {
    using qsys_replies_tests::names;
    for (const char* result : {"null", "{}", R"({"Name":"a"})", R"([{"Name":"a"},1,{"Name":"b"}])",
                               R"([{"Name":"a"},[]])", "\"vantrel\"", "true"})
        EXPECT_TRUE(QSYS::components(nlohmann::json::parse(result)).empty()) << result;
    EXPECT_TRUE(QSYS::components(nlohmann::json::array()).empty());
    const auto list = QSYS::components(nlohmann::json::parse(
        R"([{"Name":"Gain 1","Type":"gain"},{"Type":"mixer"},{"Name":7},{"Name":"Mixer","Type":5,"Properties":[]},{}])"));
    EXPECT_EQ(names(list), (std::vector<std::string>{"Gain 1/gain", "Mixer/"}));
}

TEST(QSYSComponents, SortedIgnoringCaseKeepingTheReplyOrderOfEqualNames) {
    using qsys_replies_tests::names;
    const auto list = QSYS::components(nlohmann::json::parse(R"([
        {"Name":"zone B","Type":"1"},{"Name":"Amp","Type":"2"},{"Name":"ZONE a","Type":"3"},{"Name":"amp","Type":"4"},
        {"Name":"Zone A","Type":"5"},{"Name":"AMP","Type":"6"},{"Name":"Éclair","Type":"7"},{"Name":"Echo","Type":"8"},
        {"Name":"Fader","Type":"9"},{"Name":"amp","Type":"10"}])"));
    EXPECT_EQ(names(list), (std::vector<std::string>{"Amp/2", "amp/4", "AMP/6", "amp/10", "Echo/8", "Éclair/7",
                                                     "Fader/9", "ZONE a/3", "Zone A/5", "zone B/1"}));
}

TEST(QSYSControls, ReadsEachMember) {
    using qsys_replies_tests::control;
    using qsys_replies_tests::controlsOf;
    struct Case {
        const char* element;
        QSYS::Control expected;
    };
    const std::vector<Case> cases = {
        {R"({"Name":"gain","Type":"Float","Value":-10,"String":"-10.0dB","Position":0.75,"ValueMin":-100,"ValueMax":20,"Direction":"Read/Write"})",
         control("gain", "Float", -10.0, "-10.0dB", 0.75, -100.0, 20.0, true)},
        {R"({"Name":"mute","Type":"Boolean","Value":true})", control("mute", "Boolean", 1.0, "", std::nullopt, std::nullopt, std::nullopt, true)},
        {R"({"Name":"mute","Value":false})", control("mute", "", 0.0, "", std::nullopt, std::nullopt, std::nullopt, true)},
        {R"({"Name":"x","Value":"3.5"})", control("x", "", 3.5, "", std::nullopt, std::nullopt, std::nullopt, true)},
        {R"({"Name":"x","Value":" 3.5"})", control("x", "", std::nullopt, "", std::nullopt, std::nullopt, std::nullopt, true)},
        {R"({"Name":"x","Value":null,"String":12,"Type":["Float"]})", control("x", "", std::nullopt, "", std::nullopt, std::nullopt, std::nullopt, true)},
        {R"({"Name":"meter","Direction":"Read"})", control("meter", "", std::nullopt, "", std::nullopt, std::nullopt, std::nullopt, false)},
        {R"({"Name":"x","Direction":"read/write"})", control("x", "", std::nullopt, "", std::nullopt, std::nullopt, std::nullopt, false)},
        {R"({"Name":"x","Direction":"Write"})", control("x", "", std::nullopt, "", std::nullopt, std::nullopt, std::nullopt, true)},
        {R"({"Name":"x","Direction":3})", control("x", "", std::nullopt, "", std::nullopt, std::nullopt, std::nullopt, true)},
        {R"({"Name":"x","Position":true,"ValueMin":"0","ValueMax":{}})", control("x", "", std::nullopt, "", 1.0, 0.0, std::nullopt, true)},
    };
    for (const auto& c : cases) {
        const auto list = controlsOf((std::string("[") + c.element + "]").c_str());
        ASSERT_EQ(list.size(), 1u) << c.element;
        EXPECT_EQ(list[0], c.expected) << c.element;
    }
}

TEST(QSYSControls, OnlyAControlsArrayOfObjectsGivesControls) {
    using qsys_replies_tests::names;
    for (const char* result : {"null", "[]", R"([{"Name":"a"}])", R"({"Name":"Gain 1"})", R"({"Controls":{"Name":"a"}})",
                               R"({"Controls":[{"Name":"a"},"b"]})", R"({"Controls":[{"Name":"a"},null]})"})
        EXPECT_TRUE(QSYS::controls(nlohmann::json::parse(result)).empty()) << result;
    const auto list = qsys_replies_tests::controlsOf(R"([{"Name":"a"},{"Type":"Float"},{"Name":false},{"Name":"b"}])");
    EXPECT_EQ(names(list), (std::vector<std::string>{"a", "b"}));
}

TEST(QSYSControls, SortedAsAFileBrowserSorts) {
    using qsys_replies_tests::names;
    const auto list = qsys_replies_tests::controlsOf(R"([
        {"Name":"x 10"},{"Name":"ch10"},{"Name":"x 2"},{"Name":"Level","Type":"1"},{"Name":"ch2"},{"Name":"x 1"},
        {"Name":"level","Type":"2"},{"Name":"ch1"},{"Name":"LEVEL","Type":"3"},{"Name":"input.100.gain"},{"Name":"input.20.gain"},
        {"Name":"Ch3"}])");
    EXPECT_EQ(names(list), (std::vector<std::string>{"ch1", "ch2", "Ch3", "ch10", "input.20.gain",
                                                     "input.100.gain", "Level", "level", "LEVEL", "x 1",
                                                     "x 2", "x 10"}));
    const auto types = qsys_replies_tests::controlsOf(R"([{"Name":"gain","Type":"2"},{"Name":"Gain","Type":"1"}])");
    EXPECT_EQ(types[0].type, "2");
}

TEST(QSYSControls, WhatKindOfWidgetAControlDrives) {
    using qsys_replies_tests::control;
    struct Case {
        QSYS::Control control;
        bool boolean, trigger, numeric;
    };
    const std::vector<Case> cases = {
        {control("a", "Float", 0.0, "", std::nullopt, -100.0, 20.0, true), false, false, true},
        {control("a", "Integer", 0.0, "", std::nullopt, 0.0, 0.0, true), false, false, true},
        {control("a", "Float", 0.0, "", std::nullopt, -100.0, std::nullopt, true), false, false, false},
        {control("a", "Integer", 0.0, "", std::nullopt, std::nullopt, 1.0, true), false, false, false},
        {control("a", "float", 0.0, "", std::nullopt, 0.0, 1.0, true), false, false, false},
        {control("a", "Boolean", 1.0, "", std::nullopt, 0.0, 1.0, true), true, false, false},
        {control("a", "boolean", 1.0, "", std::nullopt, std::nullopt, std::nullopt, true), false, false, false},
        {control("a", "Trigger", std::nullopt, "", std::nullopt, std::nullopt, std::nullopt, true), false, true, false},
        {control("a", "Text", std::nullopt, "", std::nullopt, 0.0, 1.0, true), false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.control.isBoolean(), c.boolean) << c.control.type;
        EXPECT_EQ(c.control.isTrigger(), c.trigger) << c.control.type;
        EXPECT_EQ(c.control.isNumeric(), c.numeric) << c.control.type;
    }
}

TEST(QSYSChanges, ReadInReplyOrder) {
    for (const char* result : {"null", "[]", R"({"Id":"vantrel"})", R"({"Changes":{}})", R"({"Changes":[{"Name":"a"},2]})"})
        EXPECT_TRUE(QSYS::changes(nlohmann::json::parse(result)).empty()) << result;
    const auto list = QSYS::changes(nlohmann::json::parse(R"({"Id":"vantrel","Changes":[
        {"Component":"Gain 1","Name":"gain","Value":-9,"String":"-9.0dB","Position":0.7},
        {"Name":"mute","Value":true},
        {"Component":"Gain 1","Value":1},
        {"Component":5,"Name":"b","Value":"2.5","String":3,"Position":"x"},
        {"Component":"Gain 1","Name":"a"}]})"));
    const std::vector<QSYS::Change> expected = {
        {"Gain 1", "gain", -9.0, "-9.0dB", 0.7},
        {std::nullopt, "mute", 1.0, "", std::nullopt},
        {std::nullopt, "b", 2.5, "", std::nullopt},
        {"Gain 1", "a", std::nullopt, "", std::nullopt},
    };
    EXPECT_EQ(list, expected);
}

TEST(QSYSStatus, ApplyChangesOnlyWhatIsPresentWithItsKind) {
    struct Case {
        const char* object;
        QSYS::Status expected;
    };
    const QSYS::Status start{"Core 110f", "Active", "Main", false};
    const std::vector<Case> cases = {
        {"{}", start},
        {R"({"IsEmulator":true})", {"Core 110f", "Active", "Main", true}},
        {R"({"Platform":"Core 8 Flex","State":"Standby","DesignName":"Hall","IsEmulator":false,"Status":{"Code":0}})",
         {"Core 8 Flex", "Standby", "Hall", false}},
        {R"({"Platform":1,"State":null,"DesignName":["x"],"IsEmulator":"true"})", start},
        {R"({"IsEmulator":1})", {"Core 110f", "Active", "Main", true}},
        {R"({"IsEmulator":1.0})", {"Core 110f", "Active", "Main", true}},
        {R"({"IsEmulator":2})", start},
        {R"({"IsEmulator":-1})", start},
        {R"({"DesignName":""})", {"Core 110f", "Active", "", false}},
        {"[]", start},
        {"\"Active\"", start},
    };
    for (const auto& c : cases) {
        QSYS::Status status = start;
        status.apply(nlohmann::json::parse(c.object));
        EXPECT_EQ(status, c.expected) << c.object;
    }
    QSYS::Status emulated = start;
    emulated.emulator = true;
    emulated.apply(nlohmann::json::parse(R"({"IsEmulator":0})"));
    EXPECT_FALSE(emulated.emulator);
    EXPECT_EQ(QSYS::Status(), (QSYS::Status{"", "", "", false}));
}
