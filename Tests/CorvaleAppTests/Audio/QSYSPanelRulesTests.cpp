// The Q-SYS panel's rules without widgets: pages, the bar's texts, the component filter, the widget each
// control gets, the slider's steps and the value's text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Audio/QSYSPanelController.h"

namespace QSYSPanelRulesTests {

namespace {

using Rules = QSYSPanelController;
using Widget = QSYSPanelController::Widget;
using Page = QSYSPanelController::Page;
using QStatus = QSYSClient::Status;

QSYS::Control control(const std::string& type, std::optional<double> min, std::optional<double> max,
                      std::optional<double> value = std::nullopt, bool writable = true) {
    QSYS::Control c;
    c.name = "c";
    c.type = type;
    c.min = min;
    c.max = max;
    c.value = value;
    c.writable = writable;
    return c;
}

std::vector<std::string> namesOf(const std::vector<QSYS::Component>& components) {
    std::vector<std::string> out;
    for (const auto& c : components) out.push_back(c.name);
    return out;
}

}  // namespace

TEST(QSYSPanelRules, PagesAndTheBarFollowTheStatus) {
    struct Case {
        QStatus status;
        Page page;
        bool barConnected;
    };
    const Case cases[] = {
        {QStatus::idle(), Page::idle, false},
        {QStatus::connecting(), Page::connecting, true},
        {QStatus::connected(), Page::components, true},
        {QStatus::needsLogin(), Page::login, false},
        {QStatus::failed("x"), Page::failed, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rules::page(c.status), c.page);
        EXPECT_EQ(Rules::barConnected(c.status), c.barConnected);
    }
}

TEST(QSYSPanelRules, TitleAndSubtitle) {
    EXPECT_EQ(Rules::title(QSYS::Status{}), "Q-SYS Core");
    EXPECT_EQ(Rules::title(QSYS::Status{"", "", "Theatre", false}), "Theatre");

    struct Case {
        QSYS::Status engine;
        QString host;
        QString subtitle;
    };
    const Case cases[] = {
        {{"Core 110f", "Active", "D", true}, "10.0.0.5", "Core 110f \u00B7 Active \u00B7 Emulator \u00B7 10.0.0.5"},
        {{"Core 110f", "Active", "D", false}, "10.0.0.5", "Core 110f \u00B7 Active \u00B7 10.0.0.5"},
        {{"", "Active", "D", false}, "10.0.0.5", "Active \u00B7 10.0.0.5"},
        {{"Core 110f", "", "D", true}, "", "Core 110f \u00B7 Emulator"},
        {{"", "", "", false}, "core.local", "core.local"},
    };
    for (const Case& c : cases) EXPECT_EQ(Rules::subtitle(QStatus::connected(), c.engine, c.host), c.subtitle);
    const QString fixed = "Q-SYS Remote Control (QRC) \u00B7 TCP 1710";
    for (const QStatus& status : {QStatus::idle(), QStatus::connecting(), QStatus::needsLogin(), QStatus::failed("x")})
        EXPECT_EQ(Rules::subtitle(status, {"Core 110f", "Active", "D", true}, "10.0.0.5"), fixed);
}

TEST(QSYSPanelRules, SearchMatchesNamesThenTypesInLowerCase) {
    const std::vector<QSYS::Component> components = {
        {"Main GAIN", "gain"}, {"Lobby", "mixer"}, {"Foyer Amp", "Amp_Gain"}, {"x y", "t"}, {"xy", "t y"}};
    struct Case {
        QString search;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"", {"Main GAIN", "Lobby", "Foyer Amp", "x y", "xy"}},
        {"gain", {"Main GAIN", "Foyer Amp"}},
        {"GaIn", {"Main GAIN", "Foyer Amp"}},
        {"mix", {"Lobby"}},
        {" y", {"x y", "xy"}},  // the space counts: in a name, else in a type
        {"y ", {}},
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        EXPECT_EQ(namesOf(Rules::filtered(components, c.search)), c.listed);
    }
    // The header counts the Core's components, whatever the search leaves.
    EXPECT_EQ(Rules::listHeader(components.size()), "Named Components (5)");
}

TEST(QSYSPanelRules, EachControlGetsItsWidget) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* label;
        QSYS::Control control;
        Widget widget;
    };
    const Case cases[] = {
        {"trigger", control("Trigger", 0, 1), Widget::trigger},
        {"read-only trigger", control("Trigger", 0, 1, std::nullopt, false), Widget::none},
        {"boolean", control("Boolean", std::nullopt, std::nullopt), Widget::toggle},
        {"read-only boolean", control("Boolean", 0, 1, 1, false), Widget::none},
        {"float", control("Float", -100, 20), Widget::slider},
        {"integer", control("Integer", 1, 8), Widget::slider},
        {"float with equal bounds", control("Float", 5, 5), Widget::none},
        {"float with bounds reversed", control("Float", 20, -100), Widget::none},
        {"float without a maximum", control("Float", -100, std::nullopt), Widget::none},
        {"read-only float", control("Float", -100, 20, 0, false), Widget::none},
        {"float with a NaN bound", control("Float", nan, 20), Widget::none},
        {"float with an infinite bound", control("Float", -inf, 20), Widget::none},
        {"lower-case float", control("float", -100, 20), Widget::none},
        {"upper-case boolean", control("BOOLEAN", 0, 1), Widget::none},
        {"lower-case trigger", control("trigger", 0, 1), Widget::none},
        {"a text control", control("String", std::nullopt, std::nullopt), Widget::none},
    };
    for (const Case& c : cases) EXPECT_EQ(Rules::widget(c.control), c.widget) << c.label;
}

TEST(QSYSPanelRules, SwitchesAndSliderSteps) {
    EXPECT_TRUE(Rules::switchOn(control("Boolean", 0, 1, 0.5)));
    EXPECT_TRUE(Rules::switchOn(control("Boolean", 0, 1, -1)));
    EXPECT_FALSE(Rules::switchOn(control("Boolean", 0, 1, 0)));
    EXPECT_FALSE(Rules::switchOn(control("Boolean", 0, 1, -0.0)));
    EXPECT_FALSE(Rules::switchOn(control("Boolean", 0, 1)));

    struct Case {
        const char* label;
        std::optional<double> value;
        int position;
    };
    const Case cases[] = {
        {"inside", -45, 500}, {"at the minimum", -100, 0}, {"at the maximum", 10, 1000},
        {"above the range", 50, 1000}, {"below the range", -300, 0}, {"no value", std::nullopt, 0},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 0}, {"a hair above a step", -99.8, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(Rules::sliderPosition(control("Float", -100, 10, c.value)), c.position) << c.label;

    const QSYS::Control gain = control("Float", -100, 10);
    EXPECT_EQ(Rules::sliderValue(gain, 0), -100);
    EXPECT_EQ(Rules::sliderValue(gain, 1000), 10);
    EXPECT_DOUBLE_EQ(Rules::sliderValue(gain, 500), -45);
    EXPECT_DOUBLE_EQ(Rules::sliderValue(gain, 1), -99.89);
    // Every step maps back to itself.
    for (int step = 0; step <= Rules::sliderSteps; ++step)
        ASSERT_EQ(Rules::sliderPosition(control("Float", -100, 10, Rules::sliderValue(gain, step))), step) << step;
    // An Integer control is written unrounded, as the slider stands.
    EXPECT_DOUBLE_EQ(Rules::sliderValue(control("Integer", 1, 8), 500), 4.5);
}

TEST(QSYSPanelRules, AZeroReadsWithoutAMinusSign) {
    const std::pair<const char*, const char*> cases[] = {
        {"-0.0dB", "0.0dB"},  {"\u22120.0 dB", "0.0 dB"}, {"-0", "0"},          {"-0.00", "0.00"},
        {"-0,0 dB", "0,0 dB"}, {"-0.05", "-0.05"},         {"-0.01dB", "-0.01dB"}, {"-10.0dB", "-10.0dB"},
        {"-0.0.1", "-0.0.1"},  {"0.0dB", "0.0dB"},          {"-", "-"},            {"", ""},
        {"-Inf", "-Inf"},
    };
    for (const auto& [core, shown] : cases) {
        QSYS::Control c = control("Float", -100, 20);
        c.string = core;
        EXPECT_EQ(Rules::valueText(c).toStdString(), shown) << core;
    }
}

}  // namespace QSYSPanelRulesTests
