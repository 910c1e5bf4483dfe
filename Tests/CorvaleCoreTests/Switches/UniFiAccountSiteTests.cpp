#include <gtest/gtest.h>

// Records are built from their leading fields; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "Switches/UniFiAccountSite.h"

namespace {

using Json = nlohmann::json;
using UniFi::AccountSite;

std::vector<AccountSite> parse(const char* list) {
    const Json json = Json::parse(list);
    return UniFi::parseAccountSites(json.get<std::vector<Json>>());
}

TEST(UniFiAccountSites, Parsing) {
    const auto sites = parse(R"([
        {"siteId":"x"},
        {"hostId":5,"siteId":"y"},
        {"hostId":"h1","siteId":"s1","meta":{"name":"default","desc":"Stage LAN","gatewayMac":"AA-BB-CC-00-00-FE"}},
        {"hostId":"h2","meta":{"name":"default","desc":""}},
        {"hostId":"h3","siteId":"s3","meta":{"name":"front of\thouse","gatewayMac":"not a mac"}},
        {"hostId":"h4","siteId":"s4"},
        {"hostId":"h5"},
        {"hostId":"h6","siteId":"s6","meta":{"name":"ÉCOLE bühne","gatewayMac":12}},
        {"hostId":"h7","siteId":"s7","meta":"flat"}
    ])");
    ASSERT_EQ(sites.size(), 7u);
    EXPECT_EQ(sites[0].id(), "h1|s1");
    EXPECT_EQ(sites[0].name, "Stage LAN");
    EXPECT_EQ(sites[0].ref, "default");
    EXPECT_EQ(sites[0].gatewayMAC, "aabbcc0000fe");
    EXPECT_EQ(sites[1].siteId, "default");  // the meta name
    EXPECT_EQ(sites[1].name, "Default");
    EXPECT_EQ(sites[2].name, "Front Of\tHouse");
    EXPECT_EQ(sites[2].ref, "front of\thouse");
    EXPECT_EQ(sites[2].gatewayMAC, std::nullopt);
    EXPECT_EQ(sites[3], (AccountSite{"h4", "s4", "Site", std::nullopt, std::nullopt, R"({"hostId":"h4","siteId":"s4"})"}));
    EXPECT_EQ(sites[4].siteId, "default");
    EXPECT_EQ(sites[4].name, "Site");
    EXPECT_EQ(sites[5].name, "\u00C9cole B\u00FChne");
    EXPECT_EQ(sites[5].gatewayMAC, std::nullopt);
    EXPECT_EQ(sites[6].name, "Site");
    EXPECT_EQ(sites[6].ref, std::nullopt);
    EXPECT_EQ(Json::parse(sites[0].raw),
              Json::parse(R"({"hostId":"h1","siteId":"s1","meta":{"name":"default","desc":"Stage LAN","gatewayMac":"AA-BB-CC-00-00-FE"}})"));
}

TEST(UniFiAccountSites, StoredForm) {
    const AccountSite bare{"h", "s", "Site", std::nullopt, std::nullopt, ""};
    const Json encoded = bare;
    EXPECT_EQ(encoded.size(), 4u);
    EXPECT_EQ(JsonRead::decode<AccountSite>(encoded).value(), bare);
    const AccountSite full{"h", "s", "Stage", "default", "aabbcc0000fe", "{}"};
    EXPECT_EQ(JsonRead::decode<AccountSite>(Json(full)).value(), full);
    EXPECT_EQ(Json(full).dump(),
              R"({"gatewayMAC":"aabbcc0000fe","hostId":"h","name":"Stage","raw":"{}","ref":"default","siteId":"s"})");

    for (const char* key : {"hostId", "siteId", "name", "raw"}) {
        Json missing = Json(full);
        missing.erase(key);
        EXPECT_FALSE(JsonRead::decode<AccountSite>(missing).ok()) << key;
    }
    Json wrong = Json(full);
    wrong["ref"] = 1;
    const auto failed = JsonRead::decode<AccountSite>(wrong);
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().starts_with("ref:")) << failed.error();
}

TEST(UniFiHostName, Candidates) {
    struct Case {
        const char* host;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"reportedState":{"name":"","hostname":"udm-pro"},"userData":{"name":"Office"},"name":"n"})", "udm-pro"},
        {R"({"reportedState":{"name":"Rack"},"name":"n"})", "Rack"},
        {R"({"reportedState":"x","userData":{"name":"Office"}})", "Office"},
        {R"({"userData":{"name":""},"name":"Top"})", "Top"},
        {R"({"id":"70A741C3169999AB"})", "70A741C316\u2026"},
        {R"({"id":"short"})", "short\u2026"},
        {R"({"id":7})", "Console"},
        {R"({})", "Console"},
    };
    for (const auto& c : cases) EXPECT_EQ(UniFi::hostName(Json::parse(c.host)), c.expected) << c.host;
}

TEST(UniFiContainsMAC, DeepSearch) {
    struct Case {
        const char* value;
        const char* mac;
        bool expected;
    };
    const Case cases[] = {
        {R"({"a":[1,{"b":["aa:bb:cc:dd:ee:ff"]}]})", "AABB.CCDD.EEFF", true},
        {R"({"aa:bb:cc:dd:ee:ff":1})", "aabbccddeeff", false},
        {R"({"a":"aa:bb:cc:dd:ee:ff"})", "not a mac", false},
        {R"x(["aa:bb:cc:dd:ee:ff (cam)"])x", "aabbccddeeff", false},
        {R"(["AA-BB-CC-DD-EE-FF"])", "aa:bb:cc:dd:ee:ff", true},
        {R"([12, true, null])", "aabbccddeeff", false},
        {R"("aabbccddeeff")", "aabbccddeeff", true},
    };
    for (const auto& c : cases) EXPECT_EQ(UniFi::json(Json::parse(c.value), c.mac), c.expected) << c.value;

    // Deep nesting is walked without recursion.
    Json deep = "aa:bb:cc:dd:ee:ff";
    for (int i = 0; i < 100000; ++i) deep = Json::array({std::move(deep)});
    EXPECT_TRUE(UniFi::json(deep, "aabbccddeeff"));
}

}  // namespace
