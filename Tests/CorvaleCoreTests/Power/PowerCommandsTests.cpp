#include <gtest/gtest.h>

#include "Power/PowerTraits.h"
#include "Power/PowerCommands.h"
#include "Power/PowerConfig.h"

using namespace Power;

TEST(PowerBrand, VendorNamesInRuleOrder) {
    const struct {
        const char* vendor;
        std::optional<Brand> brand;
    } cases[] = {
        {"SnapAV", Brand::wattbox},
        {"WATTBOX LLC", Brand::wattbox},
        {"American Power Conversion", Brand::apc},
        {"Schneider Electric", Brand::apc},
        {"Capcom", Brand::apc},  // "apc" inside a longer word
        {"Nortek Security", Brand::panamax},
        {"Panamax Inc", Brand::panamax},
        {"Synaccess Networks", Brand::synaccess},
        {"Raritan Inc.", Brand::raritan},
        {"Snap Raritan", Brand::wattbox},
        {"Dataprobe", Brand::iboot},
        {"Cyber Power Systems", Brand::cyberpower},
        {"CYBERPOWER", Brand::cyberpower},
        {"Cyber", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(brandForVendor(c.vendor), c.brand) << c.vendor;
}

TEST(PowerBrand, TraitsAndRawValues) {
    EXPECT_EQ(fromRaw<Brand>("WattBox"), Brand::wattbox);
    EXPECT_EQ(fromRaw<Brand>("wattbox"), std::nullopt);
    EXPECT_EQ(fromRaw<Brand>("Raritan"), std::nullopt);
    for (const Brand brand : allCases<Brand>()) {
        const bool http = brand == Brand::synaccess || brand == Brand::raritan;
        EXPECT_EQ(isHTTP(brand), http) << toRaw(brand);
        EXPECT_EQ(port(brand), http ? 80 : 23) << toRaw(brand);
        EXPECT_EQ(readsStatus(brand), brand != Brand::cyberpower) << toRaw(brand);
        EXPECT_EQ(canReboot(brand), brand != Brand::panamax) << toRaw(brand);
    }
    EXPECT_EQ(defaultUser(Brand::wattbox), "wattbox");
    EXPECT_EQ(defaultUser(Brand::apc), "apc");
    EXPECT_EQ(defaultUser(Brand::panamax), "");
    EXPECT_EQ(defaultUser(Brand::raritan), "admin");
    EXPECT_EQ(defaultUser(Brand::iboot), "admin");
    EXPECT_EQ(defaultUser(Brand::cyberpower), "cyber");
}

TEST(PowerCommands, SwitchingLinesByteForByte) {
    const struct {
        Brand brand;
        Action action;
        int outlet;
        std::optional<std::string> line;
    } cases[] = {
        {Brand::wattbox, Action::on, 3, "!OutletSet=3,ON\n"},
        {Brand::apc, Action::on, 3, "olOn 3\r\n"},
        {Brand::panamax, Action::on, 3, "!SWITCH 3 ON\r"},
        {Brand::iboot, Action::on, 3, "set outlet 3 on\r\n"},
        {Brand::cyberpower, Action::on, 3, "oltctrl index 3 act on\r\n"},
        {Brand::panamax, Action::off, 1, "!SWITCH 1 OFF\r"},
        {Brand::panamax, Action::reboot, 1, std::nullopt},
        {Brand::apc, Action::reboot, 10, "olReboot 10\r\n"},
        {Brand::apc, Action::off, 12, "olOff 12\r\n"},
        {Brand::iboot, Action::reboot, 10, "set outlet 10 cycle\r\n"},
        {Brand::cyberpower, Action::reboot, 10, "oltctrl index 10 act reboot\r\n"},
        {Brand::wattbox, Action::reboot, 10, "!OutletSet=10,RESET\n"},
        {Brand::wattbox, Action::off, 2, "!OutletSet=2,OFF\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(command(c.brand, c.action, c.outlet), c.line) << c.line.value_or("none");
    for (const Action action : allCases<Action>()) {
        EXPECT_EQ(command(Brand::synaccess, action, 1), std::nullopt);
        EXPECT_EQ(command(Brand::raritan, action, 1), std::nullopt);
    }
}

TEST(PowerCommands, StatusQueries) {
    EXPECT_EQ(statusCommands(Brand::wattbox), (std::vector<std::string>{"?Model\n", "?OutletName\n", "?OutletStatus\n"}));
    EXPECT_EQ(statusCommands(Brand::apc), std::vector<std::string>{"olStatus all\r\n"});
    EXPECT_EQ(statusCommands(Brand::panamax), std::vector<std::string>{"?OUTLETSTAT\r"});
    EXPECT_EQ(statusCommands(Brand::iboot), std::vector<std::string>{"get outlets\r\n"});
    for (const Brand brand : {Brand::cyberpower, Brand::synaccess, Brand::raritan})
        EXPECT_TRUE(statusCommands(brand).empty()) << toRaw(brand);
}

TEST(PowerCommands, SynaccessPaths) {
    EXPECT_EQ(synaccessPath(synaccessCommand(Action::on, 3)), "/cmd.cgi?$A3%203%201");
    EXPECT_EQ(synaccessPath(synaccessCommand(Action::off, 3)), "/cmd.cgi?$A3%203%200");
    EXPECT_EQ(synaccessPath(synaccessCommand(Action::reboot, 2)), "/cmd.cgi?$A4%202");
    EXPECT_EQ(synaccessPath("$A5"), "/cmd.cgi?$A5");
    EXPECT_EQ(synaccessPath("a&b c"), "/cmd.cgi?a&b%20c");
}

TEST(PowerCommands, RaritanBodies) {
    const auto outlets = nlohmann::json::parse(rpc("getOutlets"));
    EXPECT_EQ(outlets, nlohmann::json::parse(R"({"jsonrpc":"2.0","method":"getOutlets","params":{},"id":1})"));
    EXPECT_EQ(rpc("setPowerState", {{"pstate", 0}}), R"({"jsonrpc":"2.0","method":"setPowerState","params":{"pstate":0},"id":1})");
    // A method name that is not UTF-8 cannot be written: no body rather than a broken one.
    EXPECT_EQ(rpc("get\xff"), "");
}

TEST(PowerConfig, RoundTripInMemberOrderAndRecordByRecordReading) {
    const std::vector<Config> configs{{"10.0.0.5", Brand::wattbox, "wattbox", false},
                                      {"10.0.0.9:2323", Brand::raritan, "admin", true}};
    const std::string text = encodeConfigs(configs);
    EXPECT_EQ(text, R"([{"host":"10.0.0.5","brand":"WattBox","user":"wattbox","https":false},)"
                    R"({"host":"10.0.0.9:2323","brand":"Raritan PX","user":"admin","https":true}])");
    EXPECT_EQ(decodeConfigs(text).value(), (JsonRead::ListReading<Config>{configs, {}}));
    EXPECT_EQ(decodeConfigs(R"([{"https":false,"user":"","brand":"Panamax","host":"a"}])").value().items,
              (std::vector<Config>{{"a", Brand::panamax, "", false}}));
    // A record of another shape is left out, the others read; a text that is no JSON array is no list.
    const char* leftOut[] = {
        R"({"host":"b","brand":"Wattbox","user":"u","https":false})",
        R"({"host":"b","brand":"WattBox","user":"u"})",
        R"({"host":"b","brand":"WattBox","user":"u","https":0})",
        R"({"host":"b","brand":"WattBox","user":null,"https":false})",
    };
    for (const char* record : leftOut) {
        const auto read = decodeConfigs(std::string(R"([{"host":"a","brand":"APC","user":"apc","https":false},)") + record + "]");
        ASSERT_TRUE(read) << record;
        EXPECT_EQ(read->items, (std::vector<Config>{{"a", Brand::apc, "apc", false}})) << record;
        EXPECT_EQ(read->leftOut.size(), 1u) << record;
    }
    for (const char* bad : {R"({"host":"a"})", "not json", ""}) EXPECT_EQ(decodeConfigs(bad), std::nullopt) << bad;
}
