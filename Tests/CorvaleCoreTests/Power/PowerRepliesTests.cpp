#include <gtest/gtest.h>

#include "Power/PowerReplies.h"

using namespace Power;

namespace {
using States = std::map<int, bool>;
using Names = std::map<int, std::string>;
}  // namespace

TEST(PowerReplies, WattBox) {
    const std::string both = "?OutletStatus=1,0,1\n?OutletName={A}";
    EXPECT_EQ(wattboxStatus(both), (States{{1, true}, {2, false}, {3, true}}));
    EXPECT_EQ(wattboxNames(both), (Names{{1, "A"}}));

    EXPECT_EQ(wattboxStatus("?OutletStatus=1, 1 ,0"), (States{{1, true}, {2, true}, {3, false}}));
    EXPECT_EQ(wattboxStatus("?OutletStatus=1,,0\r\n"), (States{{1, true}, {2, false}}));
    EXPECT_EQ(wattboxStatus("?OutletStatus=x,10,\u00A01\u00A0"), (States{{1, false}, {2, false}, {3, true}}));
    EXPECT_EQ(wattboxStatus("?OutletStatus="), States{});
    EXPECT_EQ(wattboxStatus("OutletStatus=1,1"), States{});

    EXPECT_EQ(wattboxNames("?OutletName={A},{},{C}"), (Names{{1, "A"}, {2, ""}, {3, "C"}}));
    EXPECT_EQ(wattboxNames("?OutletName={A},B}"), (Names{{1, "A"}, {2, "A"}}));
    EXPECT_EQ(wattboxNames("?OutletName={ Amp 1 },{Lights}\r\n{Next}"), (Names{{1, " Amp 1 "}, {2, "Lights"}}));
    EXPECT_EQ(wattboxNames("?OutletName={A\rB},x\r{C}"), (Names{{1, "A\rB"}, {2, "C"}}));
    EXPECT_EQ(wattboxNames("no marker"), Names{});

    EXPECT_EQ(wattboxModel("?Model=AB-12\r\n"), "AB-12");
    EXPECT_EQ(wattboxModel("?Model="), "");
    EXPECT_EQ(wattboxModel("?Model= WB-800 \nmore"), " WB-800 ");
    EXPECT_EQ(wattboxModel("Model=AB"), std::nullopt);
}

TEST(PowerReplies, APC) {
    const auto outlets = apcStatus("olStatus all\r\n E000: Success\r\n 1: Outlet 1: On\r\n 2: Rack: Fan: Off\r\n"
                                   " 3: Outlet 3: On*\r\n 4:x\r\n -5 :Neg: Off\rabc: d: On\r\napc>");
    EXPECT_EQ(outlets, (std::vector<Outlet>{{1, "Outlet 1", true, std::nullopt},
                                            {2, "Rack:Fan", false, std::nullopt},
                                            {-5, "Neg", false, std::nullopt}}));
    EXPECT_EQ(apcStatus(" 1: A: On\n 1: B: Off").size(), 2u);
    EXPECT_TRUE(apcStatus(" 99999999999: A: On").empty());
}

TEST(PowerReplies, Panamax) {
    EXPECT_EQ(panamaxStatus("$OUTLET1 = ON\r$OUTLET2 = OFF\r"), (States{{1, true}, {2, false}}));
    EXPECT_EQ(panamaxStatus("$OUTLET = ON\r\n$OUTLETX=ON\r\n$OUTLET3=on\n$OUTLET4=ON*\n$OUTLET 5 = O N"),
              (States{{3, false}, {4, false}, {5, true}}));
    EXPECT_EQ(panamaxStatus("$OUTLET1=OFF\n$OUTLET1=ON"), (States{{1, true}}));
}

TEST(PowerReplies, Synaccess) {
    EXPECT_EQ(synaccessStatus("$A0,00000011,0.15"),
              (States{{1, true}, {2, true}, {3, false}, {4, false}, {5, false}, {6, false}, {7, false}, {8, false}}));
    EXPECT_EQ(synaccessStatus(" \r\n$A0,,101,11\r\n"), (States{{1, true}, {2, false}, {3, true}}));
    EXPECT_EQ(synaccessStatus("$A0, 01,10"), (States{{1, false}, {2, true}}));
    EXPECT_EQ(synaccessStatus("$A0"), States{});
}

TEST(PowerReplies, IBoot) {
    const auto outlets = ibootStatus("Outlet Name State A B\r\n3  Main  Rack  On  x  y\r\n1 A On x\r\n"
                                     "2 Amp Maybe x y\n4 Amps\tLeft Off 0 0");
    EXPECT_EQ(outlets, (std::vector<Outlet>{{3, "Main Rack", true, std::nullopt},
                                            {4, "Amps\tLeft", false, std::nullopt}}));
}

TEST(PowerReplies, Raritan) {
    EXPECT_EQ(raritanState(R"({"result":{"_ret_":{"powerState":1}}})"), true);
    EXPECT_EQ(raritanState(R"({"result":{"_ret_":{"powerState":0}}})"), false);
    EXPECT_EQ(raritanState(R"({"result":{"_ret_":{"powerState":7}}})"), false);
    EXPECT_EQ(raritanState(R"({"result":{"_ret_":{"powerState":true}}})"), true);
    EXPECT_EQ(raritanState(R"({"result":{"_ret_":{"powerState":1e300}}})"), false);
    EXPECT_EQ(raritanState(R"({"result":{"_ret_":{"powerState":"1"}}})"), std::nullopt);
    EXPECT_EQ(raritanState(R"({"result":{"_ret_":1}})"), std::nullopt);
    EXPECT_EQ(raritanState(R"({"result":1})"), std::nullopt);
    EXPECT_EQ(raritanState("not json"), std::nullopt);

    EXPECT_EQ(raritanRIDs(R"({"result":{"_ret_":[{"rid":"/tfwopaque/outlet.0"},{"rid":2},{"x":1},{"rid":"/o/1"}]}})"),
              (std::vector<std::string>{"/tfwopaque/outlet.0", "/o/1"}));
    EXPECT_TRUE(raritanRIDs(R"({"result":{"_ret_":{"rid":"/o/1"}}})").empty());
    EXPECT_TRUE(raritanRIDs(R"([1])").empty());

    EXPECT_EQ(raritanName(R"({"result":{"_ret_":{"name":"Amp rack"}}})"), "Amp rack");
    EXPECT_EQ(raritanName(R"({"result":{"_ret_":{"name":""}}})"), "");
    EXPECT_EQ(raritanName(R"({"result":{"_ret_":{"name":3}}})"), std::nullopt);
    EXPECT_EQ(rpcResult(R"({"result":{"_ret_":null}})"), nlohmann::json());
    EXPECT_EQ(rpcResult(R"({"result":{}})"), std::nullopt);
}

TEST(PowerReplies, LoginPrompts) {
    const struct {
        const char* text;
        std::optional<Prompt> prompt;
    } cases[] = {
        {"Password: ", Prompt::password},
        {"PASSWORD>", Prompt::password},
        {"Enter password:\r\n", Prompt::password},
        {"Welcome\r\nUser Name : ", Prompt::user},
        {"Username:", Prompt::user},
        {"login: ", Prompt::user},
        {"User>", Prompt::user},
        {"User Name:\u00A0\t", Prompt::user},
        {"User\u00A0Name:", std::nullopt},
        {"Pass word:", Prompt::password},
        {"login as:", std::nullopt},
        {"Password: x", std::nullopt},
        {"", std::nullopt},
        {"Username: admin\r\nPassword:", Prompt::password},
        // Prompts as command lines dress them: in colour, erased to the line end, padded with NULs.
        {"User Name : \x1b[0m", Prompt::user},
        {"\x1b[1mPassword:\x1b[0m\x1b[K", Prompt::password},
        {"Password: \x1b[0m x", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(prompt(c.text), c.prompt) << c.text;
    EXPECT_EQ(prompt(std::string("User Name : \0", 13)), Prompt::user);
    EXPECT_EQ(prompt(std::string("Password:\r\0\n\0", 13)), Prompt::password);
}
