#include <gtest/gtest.h>

// Records are built from their leading fields; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "Switches/NetgearVLAN.h"

namespace {

using Netgear::Json;
using Netgear::PortVLANConfig;
using List = std::vector<std::string>;

TEST(NetgearVLANList, Parsing) {
    struct Case {
        const char* text;
        std::optional<List> expected;
    };
    const Case cases[] = {
        {"10, 20, 30-35", List{"10", "20", "30", "31", "32", "33", "34", "35"}},
        {"  ALL ", List{"all"}},
        {"all,10", std::nullopt},
        {"10,,20", List{"10", "20"}},
        {"10, ,20", List{"10", "20"}},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {",", std::nullopt},
        {"4093", List{"4093"}},
        {"4094", std::nullopt},
        {"0", std::nullopt},
        {"30-30", List{"30"}},
        {"35-30", std::nullopt},
        {"10-", List{"10"}},
        {"-10", List{"10"}},
        {"5--9", List{"5", "6", "7", "8", "9"}},
        {"-", std::nullopt},
        {"1-2-3", std::nullopt},
        {"+7", List{"7"}},
        {"007", List{"7"}},
        {"7a", std::nullopt},
        {"10, 7a", std::nullopt},
        {"10,10", List{"10", "10"}},
        {"1 - 3", List{"1", "2", "3"}},
        {"4090-4094", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"++7", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Netgear::parseVLANList(c.text), c.expected) << c.text;
}

TEST(NetgearPortVLANConfig, Reading) {
    const auto config = Netgear::portVLANConfig(Json::parse(R"({"dot1q_sw_port_config":{"interface":7,"configMode":"trunk",
        "accessVlan":"1","nativeVlan":" 20 ","allowedVlanList":[" 10 ","",20,null,"30-35"],
        "taggedVlanList":"10,20 30-35","untaggedVlanList":"NONE"}})"));
    ASSERT_TRUE(config);
    EXPECT_EQ(*config, (PortVLANConfig{"trunk", 1, 20, {"10", "20", "30-35"}, {"10", "20", "30-35"}, {}}));

    const auto bare = Netgear::portVLANConfig(Json::parse(R"({"interface":7,"accessVlan":1.9})"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare, (PortVLANConfig{"none", 1, std::nullopt, {}, {}, {}}));
    EXPECT_EQ(Netgear::portVLANConfig(Json::parse("[]")), std::nullopt);
}

// Expected bodies were written once with Python:
//   json.dumps(obj, sort_keys=True, separators=(",", ":"), ensure_ascii=False)
TEST(NetgearVLANBodies, SortedCompactBytes) {
    EXPECT_EQ(Netgear::portVLANBody(PortVLANConfig{"trunk", std::nullopt, std::nullopt, {}, {"9"}, {"1"}}),
              R"({"dot1q_sw_port_config":{"accessVlan":1,"allowedVlanList":["all"],"configMode":"trunk","nativeVlan":"1"}})");
    EXPECT_EQ(Netgear::portVLANBody(PortVLANConfig{"access", 20, 30, {"10", "20", "30-35"}, {}, {}}),
              R"({"dot1q_sw_port_config":{"accessVlan":20,"allowedVlanList":["10","20","30-35"],"configMode":"access","nativeVlan":"30"}})");
    EXPECT_EQ(Netgear::vlanBody(30, "VLAN 30"),
              R"({"switchConfigVlan":{"igmpConfig":{"igmpState":false},"name":"VLAN 30","vlanId":30}})");
    EXPECT_EQ(Netgear::vlanBody(7, "B\u00FCh\"ne"),
              "{\"switchConfigVlan\":{\"igmpConfig\":{\"igmpState\":false},\"name\":\"B\u00FCh\\\"ne\",\"vlanId\":7}}");
    EXPECT_EQ(Netgear::vlanBody(7, "\xFF"), std::nullopt);
}

TEST(NetgearVLANName, Reading) {
    EXPECT_EQ(Netgear::vlanName(Json::parse(R"({"switchConfigVlan":{"vlanId":20,"name":" Dante "}})")), "Dante");
    EXPECT_EQ(Netgear::vlanName(Json::parse(R"({"vlanId":20,"name":12})")), "12");
    EXPECT_EQ(Netgear::vlanName(Json::parse(R"({"vlanId":20,"name":""})")), std::nullopt);
    // A record with one member is taken for a wrapper: no name.
    EXPECT_EQ(Netgear::vlanName(Json::parse(R"({"switchConfigVlan":{"name":"Dante"}})")), std::nullopt);
    EXPECT_EQ(Netgear::vlanName(Json()), std::nullopt);
}

}  // namespace
