#include <gtest/gtest.h>

// Records are built from their leading fields; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "Switches/UniFi.h"

namespace {

using UniFi::Json;

UniFi::Device device(const std::string& json) {
    const auto decoded = UniFi::decodeDevice(json);
    EXPECT_TRUE(decoded.ok()) << decoded.error();
    return decoded.ok() ? decoded.value() : UniFi::Device{};
}

TEST(UniFiDevice, InterfacesInBothForms) {
    struct Case {
        const char* label;
        const char* interfaces;
        bool hasPorts;
        std::vector<std::int64_t> idx;
    };
    const Case cases[] = {
        {"list with ports", R"(["radios","ports"])", true, {}},
        {"list without ports", R"(["radios"])", false, {}},
        {"empty list", R"([])", false, {}},
        {"object, sorted stably", R"({"ports":[{"idx":3,"state":"UP"},{"idx":1},{"idx":3,"state":"DOWN"}]})", true, {1, 3, 3}},
        {"object with empty ports", R"({"ports":[]})", false, {}},
        {"object without ports", R"({})", false, {}},
        {"object, whole number written 5.0", R"({"ports":[{"idx":5.0}]})", true, {5}},
        {"port idx as text", R"({"ports":[{"idx":"3"}]})", false, {}},
        {"port with a bad PoE", R"({"ports":[{"idx":1},{"idx":2,"poe":{"enabled":"yes"}}]})", false, {}},
        {"port idx fractional", R"({"ports":[{"idx":1.5}]})", false, {}},
        {"null", "null", false, {}},
        {"a number", "7", false, {}},
        {"a list of numbers", "[1,2]", false, {}},
    };
    for (const auto& c : cases) {
        const auto d = device(std::string(R"({"id":"d1","name":"Core","interfaces":)") + c.interfaces + "}");
        EXPECT_EQ(d.hasPorts, c.hasPorts) << c.label;
        std::vector<std::int64_t> idx;
        for (const auto& p : d.ports) idx.push_back(p.idx);
        EXPECT_EQ(idx, c.idx) << c.label;
        EXPECT_EQ(d.name, "Core") << c.label;  // the device's own fields survive
    }
    // Ports with equal indices keep their order.
    const auto d = device(R"({"id":"d","interfaces":{"ports":[{"idx":3,"state":"UP"},{"idx":1},{"idx":3,"state":"DOWN"}]}})");
    EXPECT_EQ(d.ports[1].state, "UP");
    EXPECT_EQ(d.ports[2].state, "DOWN");
}

TEST(UniFiDevice, UplinkAndFailures) {
    EXPECT_EQ(device(R"({"id":"d","uplink":"sw"})").uplinkDeviceId, std::nullopt);
    EXPECT_EQ(device(R"({"id":"d","uplink":{"deviceId":"sw"}})").uplinkDeviceId, "sw");
    EXPECT_EQ(device(R"({"id":"d","uplink":{"deviceId":4}})").uplinkDeviceId, std::nullopt);

    const auto noID = UniFi::decodeDevice(R"({"name":"x"})");
    EXPECT_FALSE(noID.ok());
    EXPECT_EQ(noID.error(), "id: required key is missing");
    const auto numberName = UniFi::decodeDevice(R"({"id":"d","name":5})");
    EXPECT_FALSE(numberName.ok());
    EXPECT_TRUE(numberName.error().starts_with("name:")) << numberName.error();
    EXPECT_FALSE(UniFi::decodeDevice("not json").ok());

    const auto page = UniFi::decodeDevicePage(R"({"data":[{"id":"a"},{"id":"b","name":5}],"totalCount":2})");
    EXPECT_FALSE(page.ok());
    EXPECT_TRUE(page.error().starts_with("data[1].name:")) << page.error();
}

TEST(UniFiDevice, DerivedProperties) {
    struct Case {
        std::optional<std::string> name;
        std::optional<std::string> model;
        const char* expected;
    };
    const Case cases[] = {
        {"Core", "USW", "Core"}, {"", "USW", "USW"}, {std::nullopt, "", ""}, {std::nullopt, std::nullopt, "id1"},
        {"", std::nullopt, "id1"},
    };
    for (const auto& c : cases) {
        UniFi::Device d;
        d.id = "id1";
        d.name = c.name;
        d.model = c.model;
        EXPECT_EQ(d.displayName(), c.expected);
    }
    UniFi::Device d;
    d.state = "online";
    EXPECT_FALSE(d.online());
    d.state = "ONLINE";
    EXPECT_TRUE(d.online());
    UniFi::Port p;
    p.state = "up";
    EXPECT_FALSE(p.isUp());
    p.state = "UP";
    EXPECT_TRUE(p.isUp());

    const auto withEmptyPoE = device(R"({"id":"d","interfaces":{"ports":[{"idx":1,"poe":{}}]}})");
    ASSERT_EQ(withEmptyPoE.ports.size(), 1u);
    EXPECT_TRUE(withEmptyPoE.ports[0].poeCapable());
    EXPECT_EQ(withEmptyPoE.ports[0].poe, UniFi::PoE{});
}

TEST(UniFiPage, Envelope) {
    const auto empty = UniFi::decodeSitePage(R"({"data":[],"totalCount":0})");
    ASSERT_TRUE(empty.ok()) << empty.error();
    EXPECT_TRUE(empty.value().data.empty());
    EXPECT_EQ(empty.value().totalCount, 0);

    const auto noData = UniFi::decodeSitePage(R"({"totalCount":3})");
    EXPECT_FALSE(noData.ok());
    EXPECT_EQ(noData.error(), "data: required key is missing");

    const auto sites = UniFi::decodeSitePage(
        R"({"offset":0,"count":1,"totalCount":1.0,"data":[{"id":"s1","name":"Default","internalReference":"default"}]})");
    ASSERT_TRUE(sites.ok()) << sites.error();
    EXPECT_EQ(sites.value().data[0], (UniFi::Site{"s1", "Default", "default"}));
    EXPECT_EQ(sites.value().totalCount, 1);

    EXPECT_FALSE(UniFi::decodeSitePage(R"({"data":[{"id":"s1"}]})").ok());
    EXPECT_FALSE(UniFi::decodeSitePage(R"({"data":[],"totalCount":1e30})").ok());  // beyond 64 bits
    EXPECT_FALSE(UniFi::decodeSitePage(R"({"data":[],"offset":"0"})").ok());

    const auto clients = UniFi::decodeClientPage(
        R"({"data":[{"id":"c1","type":"WIRED","macAddress":"AA:BB:CC:00:00:50","uplinkDeviceId":null}]})");
    ASSERT_TRUE(clients.ok()) << clients.error();
    EXPECT_EQ(clients.value().data[0].macAddress, "AA:BB:CC:00:00:50");
    EXPECT_EQ(clients.value().data[0].uplinkDeviceId, std::nullopt);
    const auto badClient = UniFi::decodeClientPage(R"({"data":[{"id":"c1","connectedAt":17}]})");
    EXPECT_FALSE(badClient.ok());
}

TEST(UniFiRequests, BaseAddressesAndBodies) {
    const std::string base = UniFi::siteManagerBase;
    EXPECT_TRUE(base.starts_with("https://"));
    EXPECT_TRUE(base.ends_with("/v1"));
    EXPECT_EQ(UniFi::connectorBase("70A741C3:1699999999"),
              base + "/connector/consoles/70A741C3:1699999999/proxy/network/integration");
    // Every identifier is one path segment: "/" and the dot segments are encoded too.
    EXPECT_EQ(UniFi::connectorBase("a b/c?d#e%f;\xC3\xA9"),
              base + "/connector/consoles/a%20b%2Fc%3Fd%23e%25f%3B%C3%A9/proxy/network/integration");
    EXPECT_EQ(UniFi::connectorBase("-._~!$&'()*+,=:@"), base + "/connector/consoles/-._~!$&'()*+,=:@/proxy/network/integration");
    EXPECT_EQ(UniFi::connectorBase(".."), base + "/connector/consoles/%2E%2E/proxy/network/integration");
    EXPECT_EQ(UniFi::pathSegment("x/../y"), "x%2F..%2Fy");
    EXPECT_EQ(UniFi::pathSegment("."), "%2E");
    EXPECT_EQ(UniFi::pathSegment("60f1c0ffee:1"), "60f1c0ffee:1");
    EXPECT_EQ(UniFi::legacyBase("70A741C3:1", "default"), base + "/connector/consoles/70A741C3:1/proxy/network/api/s/default");
    EXPECT_EQ(UniFi::legacyBase("c", "my site/../x"), base + "/connector/consoles/c/proxy/network/api/s/my%20site%2F..%2Fx");
    // A test server's base.
    EXPECT_EQ(UniFi::legacyBase("c/integration", "s", "https://127.0.0.1:4443/v1"),
              "https://127.0.0.1:4443/v1/connector/consoles/c%2Fintegration/proxy/network/api/s/s");
    EXPECT_EQ(std::string(UniFi::powerCycleBody), R"({"action":"POWER_CYCLE"})");
    EXPECT_EQ(std::string(UniFi::powerCycleBody).size(), 24u);
    EXPECT_EQ(std::string(UniFi::restartBody), R"({"action":"RESTART"})");
    EXPECT_EQ(std::string(UniFi::restartBody).size(), 20u);
}

TEST(UniFiRequests, ContinuationTokens) {
    EXPECT_EQ(UniFi::encodeToken("ab+/=9Z"), "ab%2B%2F%3D9Z");
    EXPECT_EQ(UniFi::encodeToken("a-b_c.d~e f"), "a%2Db%5Fc%2Ed%7Ee%20f");
    EXPECT_EQ(UniFi::encodeToken("\xC3\xA9"), "%C3%A9");
    EXPECT_EQ(UniFi::encodeToken(""), "");
}

TEST(UniFiRequests, FailureMessages) {
    EXPECT_EQ(UniFi::failureMessage(200, "x"), std::nullopt);
    EXPECT_EQ(UniFi::failureMessage(204, ""), std::nullopt);
    EXPECT_EQ(UniFi::failureMessage(401, "nope"),
              "UniFi rejected the API key (HTTP 401). Check it in unifi.ui.com \u2192 API.");
    EXPECT_EQ(UniFi::failureMessage(403, ""), "UniFi rejected the API key (HTTP 403). Check it in unifi.ui.com \u2192 API.");
    EXPECT_EQ(UniFi::failureMessage(429, "slow down"), "UniFi rate limit reached \u2014 wait a minute and refresh.");
    EXPECT_EQ(UniFi::failureMessage(500, "Internal error"), "UniFi returned HTTP 500. Internal error");
    EXPECT_EQ(UniFi::failureMessage(0, ""), "UniFi returned HTTP 0. ");
    EXPECT_EQ(UniFi::failureMessage(302, "moved"), "UniFi returned HTTP 302. moved");
    // A body that is not UTF-8 adds nothing after ". ".
    EXPECT_EQ(UniFi::failureMessage(404, "ok\xFF\xFE"), "UniFi returned HTTP 404. ");
    // At most 300 characters: letters, and emoji (four bytes each, some of two code points).
    EXPECT_EQ(UniFi::failureMessage(500, std::string(1000, 'x')), "UniFi returned HTTP 500. " + std::string(300, 'x'));
    std::string emoji;
    for (int i = 0; i < 400; ++i) emoji += "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";  // thumbs up, skin tone
    std::string expected = "UniFi returned HTTP 500. ";
    for (int i = 0; i < 300; ++i) expected += "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
    EXPECT_EQ(UniFi::failureMessage(500, emoji), expected);
}

TEST(UniFiClassicReading, DataArray) {
    EXPECT_EQ(UniFi::dataArray(R"({"data":[{"a":1},{"b":2}]})").size(), 2u);
    EXPECT_TRUE(UniFi::dataArray(R"({"data":[{"a":1},2]})").empty());
    EXPECT_TRUE(UniFi::dataArray(R"([{"a":1}])").empty());
    EXPECT_TRUE(UniFi::dataArray(R"({"data":)").empty());
    EXPECT_TRUE(UniFi::dataArray(R"({"meta":{}})").empty());
    EXPECT_TRUE(UniFi::dataArray(R"({"data":{"a":1}})").empty());
}

// Reading must not follow the process locale (a decimal comma under de_DE).
class UniFiNum : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        m_saved = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr) << GetParam() << " is not installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};

TEST_P(UniFiNum, Cases) {
    struct Case {
        Json value;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"12", 12.0},
        {"4.60", 4.6},
        {"-7.9", -7.9},
        {"1e3", 1000.0},
        {"0x1p4", 16.0},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"\t12", std::nullopt},
        {"12a", std::nullopt},
        {"4,6", std::nullopt},
        {"", std::nullopt},
        {std::string("1\0", 2), std::nullopt},
        {true, 1.0},
        {false, 0.0},
        {7, 7.0},
        {2.5, 2.5},
        {Json::array({1}), std::nullopt},
        {Json::object(), std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(UniFi::num(c.value), c.expected) << c.value.dump();
    EXPECT_TRUE(std::isinf(*UniFi::num("inf")));
    EXPECT_TRUE(std::isinf(*UniFi::num("-Infinity")));
    EXPECT_TRUE(std::isnan(*UniFi::num("nan")));
}

INSTANTIATE_TEST_SUITE_P(Locales, UniFiNum, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "C" : "German"); });

}  // namespace
