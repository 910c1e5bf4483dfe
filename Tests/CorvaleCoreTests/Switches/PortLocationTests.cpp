#include <gtest/gtest.h>

// Records are built from their leading fields; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <clocale>
#include <limits>
#include <string>
#include <unordered_set>

#include "Switches/PortLocation.h"

namespace {

using UniFi::PortLocation;

PortLocation located(std::optional<std::string> id, std::optional<std::int64_t> port) {
    PortLocation l{"Core"};
    l.switchDeviceID = std::move(id);
    l.port = port;
    return l;
}

TEST(PortLocation, CanPowerCycle) {
    struct Case {
        const char* label;
        std::optional<std::string> id;
        std::optional<std::int64_t> port;
        std::optional<std::string> poeState;
        std::optional<bool> poeEnabled;
        bool expected;
    };
    const Case cases[] = {
        {"state present", "dev1", 7, "DOWN", std::nullopt, true},
        {"enabled", "dev1", 7, std::nullopt, true, true},
        {"enabled false", "dev1", 7, std::nullopt, false, false},
        {"no PoE sign", "dev1", 7, std::nullopt, std::nullopt, false},
        {"no device id", std::nullopt, 7, "UP", true, false},
        {"no port", "dev1", std::nullopt, "UP", true, false},
    };
    for (const auto& c : cases) {
        PortLocation l = located(c.id, c.port);
        l.poeState = c.poeState;
        l.poeEnabled = c.poeEnabled;
        EXPECT_EQ(l.canPowerCycle(), c.expected) << c.label;
    }
}

// Number formatting must not follow the process locale.
class PoESummary : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        m_saved = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr) << GetParam() << " is not installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};

TEST_P(PoESummary, Precedence) {
    struct Case {
        std::optional<double> watts;
        std::optional<std::string> state;
        std::optional<bool> enabled;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {12.34, "DOWN", false, "12.3 W"},
        {4.6, std::nullopt, std::nullopt, "4.6 W"},
        {0.05, std::nullopt, std::nullopt, "0.1 W"},
        {1234.56, std::nullopt, std::nullopt, "1234.6 W"},
        {0, "DOWN", std::nullopt, "PoE idle"},
        {-3, "UP", std::nullopt, "PoE on"},
        {std::nullopt, "FAULT", true, "PoE fault"},
        {std::nullopt, "up", std::nullopt, "PoE up"},
        {std::nullopt, "LIMITED", std::nullopt, "PoE limited"},
        {std::nullopt, std::nullopt, true, "PoE on"},
        {0, std::nullopt, true, "PoE on"},
        {std::nullopt, std::nullopt, false, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        PortLocation l{"Core"};
        l.poeWatts = c.watts;
        l.poeState = c.state;
        l.poeEnabled = c.enabled;
        EXPECT_EQ(l.poeSummary(), c.expected) << c.watts.value_or(-1) << " " << c.state.value_or("-");
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, PoESummary, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "C" : "German"); });

TEST(PortLocation, EqualityAndHashingCoverEveryField) {
    const PortLocation base = located("dev1", 7);
    std::vector<PortLocation> variants(11, base);
    variants[0].switchName = "Edge";
    variants[1].switchDeviceID.reset();
    variants[2].port = 8;
    variants[3].portName = "";
    variants[4].wireless = true;
    variants[5].up = false;
    variants[6].speedMbps = 0;
    variants[7].poeState = "";
    variants[8].poeStandard = "";
    variants[9].poeEnabled = false;
    variants[10].poeWatts = 0.0;
    std::unordered_set<PortLocation> set{base};
    for (const auto& v : variants) {
        EXPECT_NE(v, base);
        set.insert(v);
    }
    EXPECT_EQ(set.size(), variants.size() + 1);
    EXPECT_EQ(set.count(located("dev1", 7)), 1u);
}

}  // namespace
