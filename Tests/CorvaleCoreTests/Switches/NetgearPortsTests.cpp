#include <gtest/gtest.h>

// Records are built from their leading fields; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <clocale>

#include "Switches/NetgearPorts.h"

namespace {

using Netgear::Json;

TEST(NetgearPorts, Reading) {
    const auto ports = Netgear::ports(Json::parse(R"({"switchStatsPort":[
        {"portId":10,"status":1},
        {"portId":"5","portid":6,"myDesc":" Cam 1 ","adminMode":"enable","status":0,"speed":7,"poeStatus":2,
         "vlans":[1,"20",null,"x",30.0],"rxMbps":12.75,"txMbps":"12",
         "neighborInfo":{"name":"","chassisId":""}},
        {"portid":"2","status":2,"rxMbps":"12.5","neighborInfo":{"portId":"1/0/1"}},
        {"ID":1,"neighborInfo":{"chassisId":"00:50:C2:11:22:33"}},
        {"ID":3,"neighborInfo":{"chassisId":"sw-b.local","name":"sw-b"}},
        {"myDesc":"no number"}
    ]})"));
    ASSERT_EQ(ports.size(), 5u);
    EXPECT_EQ(ports[0].id, 1);
    EXPECT_EQ(ports[1].id, 2);
    EXPECT_EQ(ports[2].id, 3);
    EXPECT_EQ(ports[3].id, 5);  // "portId" before "portid"
    EXPECT_EQ(ports[4].id, 10);
    const auto& p5 = ports[3];
    EXPECT_EQ(p5.description, "Cam 1");
    EXPECT_EQ(p5.adminEnabled, true);
    EXPECT_EQ(p5.linkUp, true);
    EXPECT_EQ(p5.vlans, (std::vector<std::int64_t>{1, 20, 30}));
    EXPECT_EQ(p5.rxMbps, 12.75);
    EXPECT_EQ(p5.txMbps, 12.0);
    EXPECT_EQ(p5.neighbor, std::nullopt);  // neither name nor chassis ID
    EXPECT_EQ(p5.pvid, std::nullopt);
    EXPECT_EQ(ports[1].linkUp, false);
    EXPECT_EQ(ports[1].rxMbps, std::nullopt);
    EXPECT_EQ(ports[1].neighbor, std::nullopt);  // only a port ID
    ASSERT_TRUE(ports[0].neighbor);
    EXPECT_EQ(ports[0].neighbor->mac(), "0050c2112233");
    EXPECT_EQ(ports[0].linkUp, std::nullopt);
    ASSERT_TRUE(ports[2].neighbor);
    EXPECT_EQ(ports[2].neighbor->mac(), std::nullopt);
    EXPECT_EQ(ports[4].linkUp, false);
}

TEST(NetgearPorts, EqualNumbersKeepTheirOrder) {
    const auto ports = Netgear::ports(Json::parse(R"([{"portId":2,"myDesc":"a"},{"portId":1},{"portId":2,"myDesc":"b"}])"));
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[1].description, "a");
    EXPECT_EQ(ports[2].description, "b");
}

class NetgearLabels : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        m_saved = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr) << GetParam() << " is not installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};

TEST_P(NetgearLabels, SpeedAndPoE) {
    struct Case {
        std::optional<std::int64_t> code;
        std::optional<std::int64_t> mbps;
        std::optional<std::string> label;
    };
    const Case cases[] = {
        {128, 2500, "2.5 Gb/s"}, {7, 1000, "1 Gb/s"},      {3, 100, "100 Mb/s"}, {2, 100, "100 Mb/s"},
        {6, 100, "100 Mb/s"},    {4, 10, "10 Mb/s"},       {5, 10, "10 Mb/s"},   {8, 10000, "10 Gb/s"},
        {9, 20000, "20 Gb/s"},   {10, 40000, "40 Gb/s"},   {11, 25000, "25 Gb/s"}, {12, 50000, "50 Gb/s"},
        {13, 100000, "100 Gb/s"}, {1, std::nullopt, "Auto"}, {129, std::nullopt, "LAG"},
        {0, std::nullopt, std::nullopt}, {14, std::nullopt, std::nullopt}, {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Netgear::speedMbps(c.code), c.mbps) << c.code.value_or(-1);
        EXPECT_EQ(Netgear::speedLabel(c.code), c.label) << c.code.value_or(-1);
    }
    const char* labels[] = {"Disabled", "Searching", "Delivering", "Test", "Fault", "Other fault", "Requesting", "Overload"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Netgear::poeStatusLabel(i), labels[i]);
    EXPECT_EQ(Netgear::poeStatusLabel(8), std::nullopt);
    EXPECT_EQ(Netgear::poeStatusLabel(-1), std::nullopt);

    Netgear::Port p;
    p.poeMilliwatts = 15400;
    EXPECT_EQ(p.poeWatts(), 15.4);
    p.poeClassCode = 1;
    EXPECT_EQ(p.poeClass(), "Class 0");
    p.poeClassCode = 5;
    EXPECT_EQ(p.poeClass(), "Class 4");
    p.poeClassCode = 0;
    EXPECT_EQ(p.poeClass(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Locales, NetgearLabels, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "C" : "German"); });

TEST(NetgearPorts, HasPoE) {
    struct Case {
        std::optional<bool> enabled;
        std::optional<std::int64_t> status;
        bool expected;
    };
    const Case cases[] = {{std::nullopt, -1, false}, {std::nullopt, std::nullopt, false}, {std::nullopt, 0, true},
                          {false, std::nullopt, true}};
    for (const auto& c : cases) {
        Netgear::Port p;
        p.poeEnabled = c.enabled;
        p.poeStatusCode = c.status;
        EXPECT_EQ(p.hasPoE(), c.expected);
    }
}

TEST(NetgearPoE, ReadingAndMerging) {
    const auto poe = Netgear::poe(Json::parse(R"({"poePortConfig":[
        {"portid":3,"portId":4,"enable":true,"currentPower":4500,"classification":5,"powerLimit":30000,"status":2,"priority":"low"},
        {"portId":"3","enable":false},
        {"portid":5,"status":3},
        {"portid":9,"enable":true},
        {"enable":true}
    ]})"));
    ASSERT_EQ(poe.size(), 4u);
    EXPECT_EQ(poe[0].port, 3);  // "portid" before "portId"
    EXPECT_EQ(poe[0].raw.record->at("priority"), "low");

    Netgear::Port p3;
    p3.id = 3;
    Netgear::Port p5;
    p5.id = 5;
    p5.poeEnabled = true;  // replaced by the config's empty value
    p5.poeStatusCode = 1;  // kept
    Netgear::Port p7;
    p7.id = 7;
    const auto merged = Netgear::merge({p7, p3, p5}, poe);
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0], p7);
    EXPECT_EQ(merged[1].poeEnabled, true);  // the first config of port 3
    EXPECT_EQ(merged[1].poeMilliwatts, 4500);
    EXPECT_EQ(merged[1].poeClassCode, 5);
    EXPECT_EQ(merged[1].poeLimitMilliwatts, 30000);
    EXPECT_EQ(merged[1].poeStatusCode, 2);
    EXPECT_EQ(merged[2].poeEnabled, std::nullopt);
    EXPECT_EQ(merged[2].poeStatusCode, 1);

    // Configs compare by their whole record.
    auto copy = poe[0];
    EXPECT_EQ(copy, poe[0]);
    copy.raw.record = std::make_shared<const Json>(Json::parse(R"({"portid":3})"));
    EXPECT_NE(copy, poe[0]);
}

TEST(NetgearFDB, Entries) {
    const auto fdb = Netgear::fdb(Json::parse(R"({"fdbs":[
        {"mac":"AA:BB:CC:00:00:01","interface":1,"vlanId":20,"entryType":1},
        {"mac":"aa:bb:cc:00:00:02","interface":"2","entryType":2},
        {"mac":"aa:bb:cc:00:00:03","interface":3},
        {"mac":"aa:bb:cc:00:00:04","interface":4,"entryType":8},
        {"mac":"aa:bb:cc:00:00:05","interface":5,"entryType":"x"},
        {"mac":"aa:bb:cc:00:00:0","interface":6},
        {"mac":"aa:bb:cc:00:00:07"}
    ]})"));
    ASSERT_EQ(fdb.size(), 5u);
    EXPECT_EQ(fdb[0], (Netgear::FDBEntry{"aabbcc000001", 1, 20, true}));
    EXPECT_FALSE(fdb[1].learned);
    EXPECT_TRUE(fdb[2].learned);
    EXPECT_TRUE(fdb[3].learned);
    EXPECT_TRUE(fdb[4].learned);  // unreadable counts as learnt
}

TEST(NetgearBodies, PortPoEAndReboot) {
    const auto poe = Netgear::poe(Json::parse(R"([{"portid":3,"enable":true,"powerLimitMode":"dot3at"}])"));
    const auto reset = Netgear::poeBody(poe[0], {{"reset", true}});
    ASSERT_TRUE(reset);
    EXPECT_EQ(Json::parse(*reset),
              Json::parse(R"({"poePortConfig":{"portid":3,"enable":true,"powerLimitMode":"dot3at","reset":true}})"));
    const auto off = Netgear::poeBody(poe[0], {{"enable", false}, {"reset", true}});
    EXPECT_EQ(Json::parse(*off)["poePortConfig"]["enable"], false);

    const auto port = Netgear::portConfigBody(
        Json::parse(R"({"switchPortConfig":{"portId":5,"description":"","adminMode":true,"mtu":1518}})"), false);
    ASSERT_TRUE(port);
    EXPECT_EQ(Json::parse(*port),
              Json::parse(R"({"switchPortConfig":{"portId":5,"description":"","adminMode":false,"mtu":1518}})"));
    EXPECT_EQ(Netgear::portConfigBody(Json::parse("[]"), true), std::nullopt);
    EXPECT_EQ(Netgear::portConfigBody(Json(), true), std::nullopt);

    EXPECT_EQ(Netgear::rebootBody(2), R"({"deviceReboot":{"afterSecs":2}})");
}

}  // namespace
