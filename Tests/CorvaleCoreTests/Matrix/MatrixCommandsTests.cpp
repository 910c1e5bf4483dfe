#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Foundation/JsonRead.h"
#include "Matrix/MatrixCommands.h"
#include "Matrix/MatrixState.h"

namespace Matrix {

TEST(MatrixBrand, VendorNamesInRuleOrder) {
    const struct {
        const char* vendor;
        std::optional<Brand> brand;
    } cases[] = {
        {"Panduit Corp.", Brand::atlona},
        {"AV Pro Edge Inc", Brand::avpro},
        {"AVPRO EDGE", Brand::avpro},
        {"KRAMER Electronics", Brand::kramer},
        {"Extron and Kramer", Brand::extron},  // the brand tested first
        {"Kramer by Atlona", Brand::atlona},
        {"Lightware Visual Engineering", Brand::lightware},
        {"Blackmagic", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(brandForVendor(c.vendor), c.brand) << c.vendor;
}

TEST(MatrixBrand, RawValuesAreExactAndStoredAsText) {
    EXPECT_EQ(fromRaw<Brand>("Extron (SIS)"), Brand::extron);
    EXPECT_EQ(fromRaw<Brand>("Extron"), std::nullopt);
    EXPECT_EQ(fromRaw<Brand>("extron (sis)"), std::nullopt);
    const std::vector<std::string> names{"AVPro Edge", "Atlona", "Extron (SIS)", "Kramer (P3000)", "Lightware (LW3)"};
    std::vector<std::string> listed;
    for (const Brand brand : allCases<Brand>()) {
        listed.emplace_back(toRaw(brand));
        const nlohmann::json stored = std::string(toRaw(brand));
        EXPECT_EQ(JsonWrite::value(brand), stored);
        EXPECT_EQ(JsonRead::decode<Brand>(stored).value(), brand);
    }
    EXPECT_EQ(listed, names);
    EXPECT_FALSE(JsonRead::decode<Brand>(nlohmann::json("Kramer")).ok());
}

TEST(MatrixBrand, Traits) {
    const struct {
        Brand brand;
        std::uint16_t port;
        bool telnet;
        bool presets;
        PresetRange range;
    } cases[] = {
        {Brand::avpro, 23, true, false, {1, 32}},   {Brand::atlona, 23, true, true, {0, 8}},
        {Brand::extron, 23, true, true, {1, 16}},   {Brand::kramer, 5000, false, true, {1, 32}},
        {Brand::lightware, 6107, false, false, {1, 32}},
    };
    for (const auto& c : cases) {
        const std::string name(toRaw(c.brand));
        EXPECT_EQ(port(c.brand), c.port) << name;
        EXPECT_EQ(isTelnet(c.brand), c.telnet) << name;
        EXPECT_EQ(hasPresets(c.brand), c.presets) << name;
        EXPECT_EQ(presetRange(c.brand), c.range) << name;
        // Exactly the brands with presets have the commands for them.
        EXPECT_EQ(recallPreset(c.brand, 1).has_value(), c.presets) << name;
        EXPECT_EQ(savePreset(c.brand, 1).has_value(), c.presets) << name;
    }
    EXPECT_TRUE(presetRange(Brand::atlona).contains(0));
    EXPECT_FALSE(presetRange(Brand::atlona).contains(9));
}

TEST(MatrixCommands, RouteInputThreeToOutputSeven) {
    const struct {
        Brand brand;
        bool lwV1;
        const char* text;
    } cases[] = {
        {Brand::avpro, false, "SET OUT7 VS IN3\r"},
        {Brand::atlona, false, "x3AVx7\r"},
        {Brand::extron, false, "3*7!"},
        {Brand::kramer, false, "#ROUTE 1,7,3\r"},
        {Brand::lightware, false, "CALL /MEDIA/XP/VIDEO:switch(I3:O7)\r\n"},
        {Brand::lightware, true, "CALL /V1/MEDIA/VIDEO/XP:switch(I3:O7)\r\n"},
        {Brand::kramer, true, "#ROUTE 1,7,3\r"},  // the tree is Lightware's alone
    };
    for (const auto& c : cases) EXPECT_EQ(route(c.brand, 3, 7, c.lwV1), c.text) << toRaw(c.brand);
    // Numbers as plain decimal: no padding, a sign only when negative.
    EXPECT_EQ(route(Brand::extron, 10, 0, false), "10*0!");
    EXPECT_EQ(route(Brand::kramer, -1, 12, false), "#ROUTE 1,12,-1\r");
}

TEST(MatrixCommands, StatusAndPerOutputQueries) {
    using Texts = std::vector<std::string>;
    EXPECT_EQ(statusQueries(Brand::avpro, std::nullopt), Texts{"GET STA\r"});
    EXPECT_EQ(statusQueries(Brand::atlona, std::nullopt), Texts{"Status\r"});
    EXPECT_EQ(statusQueries(Brand::extron, std::nullopt), (Texts{"I", "\x1B" "0*1*1VC\r"}));
    EXPECT_EQ(statusQueries(Brand::kramer, true), Texts{"#INFO-IO?\r"});
    const Texts current{"GET /MEDIA/XP/VIDEO.DestinationConnectionStatus\r\n"};
    EXPECT_EQ(statusQueries(Brand::lightware, false), current);
    EXPECT_EQ(statusQueries(Brand::lightware, std::nullopt), current);
    EXPECT_EQ(statusQueries(Brand::lightware, true), Texts{"GET /V1/MEDIA/VIDEO/XP\r\n"});

    EXPECT_EQ(perOutput(Brand::kramer, 4), "#VID? 4\r");
    EXPECT_EQ(perOutput(Brand::lightware, 12), "GET /V1/MEDIA/VIDEO/XP/O12.ConnectedSource\r\n");
    for (const Brand brand : {Brand::avpro, Brand::atlona, Brand::extron})
        EXPECT_EQ(perOutput(brand, 1), std::nullopt) << toRaw(brand);
}

TEST(MatrixCommands, ExtronNameQueries) {
    using Texts = std::vector<std::string>;
    EXPECT_EQ(extronNames(0, 0), (Texts{"\x1B" "1NI\r", "\x1B" "1NO\r"}));
    EXPECT_EQ(extronNames(-5, 1), (Texts{"\x1B" "1NI\r", "\x1B" "1NO\r"}));
    EXPECT_EQ(extronNames(2, 3),
              (Texts{"\x1B" "1NI\r", "\x1B" "2NI\r", "\x1B" "1NO\r", "\x1B" "2NO\r", "\x1B" "3NO\r"}));
    // A count no switcher has is held to the largest one.
    const Texts many = extronNames(1'000'000'000, 2);
    ASSERT_EQ(many.size(), static_cast<std::size_t>(maxPorts) + 2);
    EXPECT_EQ(many[static_cast<std::size_t>(maxPorts) - 1], "\x1B" "1024NI\r");
}

TEST(MatrixCommands, Presets) {
    const struct {
        Brand brand;
        std::int64_t n;
        std::optional<std::string> recall;
        std::optional<std::string> store;
    } cases[] = {
        {Brand::atlona, 0, "Recall0\r", "Save0\r"},
        {Brand::atlona, 8, "Recall8\r", "Save8\r"},
        {Brand::extron, 5, "5.", "5,"},
        {Brand::kramer, 32, "#PRST-RCL 32\r", "#PRST-STO 32\r"},
        {Brand::atlona, 20, "Recall20\r", "Save20\r"},  // no range check here
        {Brand::avpro, 1, std::nullopt, std::nullopt},
        {Brand::lightware, 1, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recallPreset(c.brand, c.n), c.recall) << toRaw(c.brand) << ' ' << c.n;
        EXPECT_EQ(savePreset(c.brand, c.n), c.store) << toRaw(c.brand) << ' ' << c.n;
    }
}

TEST(MatrixInts, NumericRunsReadAsDecimal) {
    using Numbers = std::vector<std::int64_t>;
    const struct {
        const char* text;
        Numbers numbers;
    } cases[] = {
        {"V12X8", {12, 8}},
        {" 1,2,1 OK", {1, 2, 1}},
        {"IN 4,OUT 04", {4, 4}},
        {"", {}},
        {"abc", {}},
        {"99999999999999999999", {}},  // twenty nines: too large
        {"9223372036854775807 9223372036854775808", {9223372036854775807}},
        {"\xC2\xBD" "3", {}},                     // "½3" is one run, not ASCII
        {"4 \xD9\xA3 5", {4, 5}},                  // Arabic-Indic three: numeric, never read
        {"1\xD9\xA3", {}},                         // a mixed run goes whole
        {"2\xC2\xB2 7", {7}},                      // a superscript joins the run
        {"1\xCC\x81" "2 3", {3}},                  // a mark on a digit keeps the run, which is then not ASCII
        {"-5+6", {5, 6}},                          // signs are separators
        {"a\xFF" "12\xFF", {12}},                  // bytes that are not UTF-8 separate runs
    };
    for (const auto& c : cases) EXPECT_EQ(ints(c.text), c.numbers) << c.text;
}

}  // namespace Matrix
