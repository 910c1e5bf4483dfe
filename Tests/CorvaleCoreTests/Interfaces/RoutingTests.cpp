#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Support/Fixtures.h"
#include "Support/TestPrinters.h"
#include "Interfaces/Routing.h"

namespace {

using Names = std::vector<std::string>;

StaticRoute route(std::string destination, std::string mask, std::string gateway) {
    return {Uuid::random(), std::move(destination), std::move(mask), std::move(gateway)};
}

TEST(ServiceOrder, Command) {
    EXPECT_EQ(ServiceOrder::command({"Wi-Fi", "USB 10/100 LAN"}),
              (CommandLine{"/usr/sbin/networksetup", "-ordernetworkservices", "Wi-Fi", "USB 10/100 LAN"}));
    EXPECT_EQ(ServiceOrder::command({}), (CommandLine{"/usr/sbin/networksetup", "-ordernetworkservices"}));
}

TEST(ServiceOrder, Parse) {
    const struct {
        const char* name;
        std::string output;
        Names expected;
    } cases[] = {
        {"entries with hardware lines",
         "An asterisk (*) denotes that a network service is disabled.\n(1) Ethernet\n"
         "(Hardware Port: Ethernet, Device: en0)\n\n(2) Wi-Fi\n(Hardware Port: Wi-Fi, Device: en1)\n\n"
         "(*) Thunderbolt Bridge\n(Hardware Port: Thunderbolt Bridge, Device: bridge0)\n",
         {"Ethernet", "Wi-Fi", "Thunderbolt Bridge"}},
        {"nothing after the parenthesis", "(3)\n(3)   \n(1) A\n", {"A"}},
        {"unclosed parenthesis", "(3 Wi-Fi\n(1) A\n", {"A"}},
        {"inside of the parentheses is not read", "(x) A\n() B\n(*) C\n", {"A", "B", "C"}},
        {"characters after the parenthesis stay", "(1) *A) b\n", {"*A) b"}},
        {"duplicates each appended", "(1) A\n(2) A\n", {"A", "A"}},
        {"white space trimmed, line breaks are not", "\t(1) A \u00A0\n(2) B\r\n", {"A", "B\r"}},
        {"lines not starting with a parenthesis", "x (1) A\n1) B\n", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ServiceOrder::parse(c.output), c.expected) << c.name;
    EXPECT_EQ(ServiceOrder::parse(toolFixture("networksetup-listnetworkserviceorder.txt")),
              (Names{"USB 10/100/1000 LAN", "Thunderbolt Bridge", "Wi-Fi", "Some VPN"}));
}

TEST(ServiceOrder, MovedToTop) {
    const struct {
        std::string name;
        Names order, expected;
    } cases[] = {
        {"Wi-Fi", {"Ethernet", "Wi-Fi", "Bridge"}, {"Wi-Fi", "Ethernet", "Bridge"}},
        {"wi-fi", {"Ethernet", "Wi-Fi", "Bridge"}, {"Ethernet", "Wi-Fi", "Bridge"}},
        {"VPN", {"Ethernet", "Wi-Fi"}, {"Ethernet", "Wi-Fi"}},
        {"A", {"A", "B", "A"}, {"A", "B"}},
        {"B", {"A", "B", "A", "B"}, {"B", "A", "A"}},
        {"A", {"A"}, {"A"}},
        {"A", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ServiceOrder::movedToTop(c.name, c.order), c.expected) << c.name;
}

TEST(ServiceOrder, ParseDefaultRoute) {
    using DR = ServiceOrder::DefaultRoute;
    const struct {
        const char* name;
        std::string output;
        std::optional<DR> expected;
    } cases[] = {
        {"interface only", "  interface: en7\n", DR{"en7", std::nullopt}},
        {"gateway only gives nothing", "    gateway: 192.168.1.1\n", std::nullopt},
        {"later interface wins", "interface: en0\ngateway: 10.0.0.1\ninterface: en7\n", DR{"en7", "10.0.0.1"}},
        {"later gateway wins", "gateway: 1.1.1.1\ngateway: 2.2.2.2\ninterface: en0\n", DR{"en0", "2.2.2.2"}},
        {"interface with nothing after it", "  interface: \ngateway: 1.1.1.1\n", std::nullopt},
        {"no space after the colon", "interface:en0\n", std::nullopt},
        {"not in table", toolFixture("route-get-default-none.txt"), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ServiceOrder::parseDefaultRoute(c.output), c.expected) << c.name;
    EXPECT_EQ(ServiceOrder::parseDefaultRoute(toolFixture("route-get-default.txt")), (DR{"en7", "192.168.1.1"}));
}

TEST(StaticRoute, ErrorsAndWarnings) {
    const std::string hostBits = "Destination has host bits set \u2014 did you mean ";
    const struct {
        StaticRoute route;
        std::vector<std::string> errors, warnings;
    } cases[] = {
        {route("10.20.1.0", "/16", "192.168.1.1"), {}, {hostBits + "10.20.0.0?"}},
        {route("10.20.1.0", "255.255.255.0", "192.168.1.1"), {}, {}},
        {route(" 10.20.1.7\t", "24", " 192.168.1.1 "), {}, {hostBits + "10.20.1.0?"}},
        {route("10.0.0.1", "32", "10.0.0.254"), {}, {}},
        {route("10.0.0.1", "0", "10.0.0.254"), {}, {hostBits + "0.0.0.0?"}},
        {route("10.0.0", "300", ""),
         {"Destination isn't a valid IPv4 address.", "Mask isn't valid (use 255.255.0.0 or /16).",
          "Gateway isn't a valid IPv4 address."},
         {}},
        {route("10.20.1.0", "255.0.255.0", "192.168.1.1"), {"Mask isn't valid (use 255.255.0.0 or /16)."}, {}},
        {route("10.20.1.0", "/16", "192.168.1.1\n"), {"Gateway isn't a valid IPv4 address."}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.route.errors(), c.errors) << c.route.summary();
        EXPECT_EQ(c.route.warnings(), c.warnings) << c.route.summary();
    }
}

TEST(StaticRoute, NormalizedMaskAndSummary) {
    const struct {
        StaticRoute route;
        std::optional<std::string> mask;
        std::string summary;
    } cases[] = {
        {route("10.20.0.0", "16", "192.168.1.1"), "255.255.0.0", "10.20.0.0/16 via 192.168.1.1"},
        {route("10.20.0.0", "255.0.255.0", "192.168.1.1"), std::nullopt, "10.20.0.0 255.0.255.0 via 192.168.1.1"},
        {route("0.0.0.0", "0.0.0.0", "10.0.0.1"), "0.0.0.0", "0.0.0.0/0 via 10.0.0.1"},
        {route("1.2.3.4", "255.255.255.255", "10.0.0.1"), "255.255.255.255", "1.2.3.4/32 via 10.0.0.1"},
        {route(" 10.0.0.0 ", " /8 ", "x"), "255.0.0.0", " 10.0.0.0 /8 via x"},
        {route("a", "", "b"), std::nullopt, "a  via b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.route.normalizedMask(), c.mask) << c.summary;
        EXPECT_EQ(c.route.summary(), c.summary);
    }
}

TEST(StaticRoute, Parse) {
    using Triple = std::array<std::string, 3>;
    const struct {
        const char* name;
        std::string output;
        std::vector<Triple> expected;
    } cases[] = {
        {"three addresses", "192.168.50.0 255.255.255.0 10.0.0.1\n", {{"192.168.50.0", "255.255.255.0", "10.0.0.1"}}},
        {"two addresses", "192.168.50.0 255.255.255.0\n", {}},
        {"four addresses use the first three", "1.1.1.0 255.255.255.0 10.0.0.1 10.0.0.2\n",
         {{"1.1.1.0", "255.255.255.0", "10.0.0.1"}}},
        {"tabs and runs of spaces", "\t1.1.1.0 \t  255.255.255.0\t10.0.0.1  \n", {{"1.1.1.0", "255.255.255.0", "10.0.0.1"}}},
        {"leading zeros kept", "010.001.0.0 255.255.0.0 10.0.0.01\n", {{"010.001.0.0", "255.255.0.0", "10.0.0.01"}}},
        {"words between addresses are skipped", "dest 1.1.1.0 mask 255.0.0.0 via 10.0.0.1\n",
         {{"1.1.1.0", "255.0.0.0", "10.0.0.1"}}},
        {"other white space does not split", "1.1.1.0\u00A0255.0.0.0 10.0.0.1 10.0.0.2\n", {}},
        {"carriage return spoils the last token", "1.1.1.0 255.0.0.0 10.0.0.1\r\n", {}},
        {"one route per line", "1.0.0.0 255.0.0.0 10.0.0.1\n\n2.0.0.0 255.0.0.0 10.0.0.2\n",
         {{"1.0.0.0", "255.0.0.0", "10.0.0.1"}, {"2.0.0.0", "255.0.0.0", "10.0.0.2"}}},
        {"no routes sentence", toolFixture("networksetup-getadditionalroutes-none.txt"), {}},
        {"tool error", "** Error: The parameters were not valid.\n", {}},
        {"fixture", toolFixture("networksetup-getadditionalroutes.txt"),
         {{"192.168.50.0", "255.255.255.0", "10.0.0.1"}, {"10.20.0.0", "255.255.0.0", "192.168.1.1"}}},
    };
    for (const auto& c : cases) {
        const auto routes = StaticRoute::parse(c.output);
        std::vector<Triple> triples;
        for (const auto& r : routes) triples.push_back({r.destination, r.mask, r.gateway});
        EXPECT_EQ(triples, c.expected) << c.name;
    }
    const auto two = StaticRoute::parse(toolFixture("networksetup-getadditionalroutes.txt"));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NE(two[0].id, two[1].id);  // every parsed route gets its own id
}

TEST(StaticRoute, SetCommand) {
    EXPECT_EQ(StaticRoute::setCommand("Wi-Fi", {route(" 192.168.50.0 ", "/24", "\t10.0.0.1 ")}),
              (CommandLine{"/usr/sbin/networksetup", "-setadditionalroutes", "Wi-Fi", "192.168.50.0",
                           "255.255.255.0", "10.0.0.1"}));
    EXPECT_EQ(StaticRoute::setCommand("USB 10/100 LAN", {}),
              (CommandLine{"/usr/sbin/networksetup", "-setadditionalroutes", "USB 10/100 LAN"}));
    // An unreadable mask goes as stored; routes keep their list order.
    EXPECT_EQ(StaticRoute::setCommand("A", {route("1.0.0.0", " bad ", "10.0.0.1"), route("2.0.0.0", "8", "10.0.0.2")}),
              (CommandLine{"/usr/sbin/networksetup", "-setadditionalroutes", "A", "1.0.0.0", " bad ", "10.0.0.1",
                           "2.0.0.0", "255.0.0.0", "10.0.0.2"}));
}

TEST(StaticRoute, SameRoutes) {
    const auto a = route("10.0.0.0", "/24", "192.168.1.1");
    const auto b = route("10.1.0.0", "255.255.0.0", "192.168.1.1");
    const struct {
        const char* name;
        std::vector<StaticRoute> left, right;
        bool same;
    } cases[] = {
        {"both empty", {}, {}, true},
        {"same routes, other ids", {a, b}, {route("10.0.0.0", "/24", "192.168.1.1"), route("10.1.0.0", "16", "192.168.1.1")},
         true},
        {"other order", {a, b}, {b, a}, false},
        {"prefix equals dotted mask", {route("10.0.0.0", "/24", "1.1.1.1")}, {route("10.0.0.0", "255.255.255.0", "1.1.1.1")},
         true},
        {"extra spaces in the destination differ", {route("10.0.0.0", "24", "1.1.1.1")},
         {route(" 10.0.0.0", "24", "1.1.1.1")}, false},
        {"extra spaces in the gateway differ", {route("10.0.0.0", "24", "1.1.1.1")}, {route("10.0.0.0", "24", "1.1.1.1 ")},
         false},
        {"invalid masks compare as stored", {route("10.0.0.0", "x", "1.1.1.1")}, {route("10.0.0.0", "x ", "1.1.1.1")}, false},
        {"other length", {a}, {a, a}, false},
        {"separator inside texts cannot fake a match", {route("1|2", "x", "g")}, {route("1", "2|x", "g")}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(StaticRoute::sameRoutes(c.left, c.right), c.same) << c.name;
}

TEST(StaticRoute, Json) {
    const auto original = route("10.0.0.0", "/16", "192.168.1.1");
    const nlohmann::json encoded = original;
    EXPECT_EQ(encoded.size(), 4u);
    EXPECT_EQ(encoded.at("id"), original.id.string());
    EXPECT_EQ(encoded.at("mask"), "/16");  // not normalised on storage
    EXPECT_EQ(encoded.get<StaticRoute>(), original);

    // A lower-case id reads; unknown keys are ignored.
    const auto lower = nlohmann::json::parse(R"({"id":"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f","destination":"d",
        "mask":"m","gateway":"g","extra":1})");
    EXPECT_EQ(lower.get<StaticRoute>().id.string(), "6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F");

    const char* invalid[] = {
        R"({"id":"6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F","destination":"d","mask":"m"})",
        R"({"id":"6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F","destination":"d","mask":"m","gateway":null})",
        R"({"id":"6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F","destination":"d","mask":16,"gateway":"g"})",
        R"({"id":"6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F","destination":["d"],"mask":"m","gateway":"g"})",
        R"({"id":"not-a-uuid","destination":"d","mask":"m","gateway":"g"})",
        R"({"id":null,"destination":"d","mask":"m","gateway":"g"})",
        R"({"destination":"d","mask":"m","gateway":"g"})",
        R"(["6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F","d","m","g"])",
        R"("route")",
    };
    for (const char* text : invalid)
        EXPECT_THROW(nlohmann::json::parse(text).get<StaticRoute>(), nlohmann::json::exception) << text;
}

}  // namespace
