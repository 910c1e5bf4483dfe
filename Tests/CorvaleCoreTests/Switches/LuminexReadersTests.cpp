#include <gtest/gtest.h>

// Records are built from their leading fields; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <clocale>

#include "Switches/LuminexDevice.h"
#include "Switches/LuminexGroups.h"
#include "Switches/LuminexLAG.h"
#include "Switches/LuminexPoE.h"
#include "Switches/LuminexPorts.h"
#include "Switches/LuminexSnapshot.h"
#include "Switches/LuminexTopology.h"

namespace {

using Luminex::Json;

Json j(const char* text) { return Json::parse(text); }

TEST(LuminexDevice, Reading) {
    const auto d = Luminex::device(j(R"({"name":"GC-16t Stage","hostname":"gc16t","model":"GigaCore 16t","mac_address":"00:0A:95:9D:68:16",
        "serial":"L123","firmware":{"active":"2.9.1","alternate":"2.8.0"},"api_version":1,"actual_ip":{"ip_address":"10.0.0.4"}})"));
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, (Luminex::Device{"GC-16t Stage", "gc16t", std::nullopt, "GigaCore 16t", "000a959d6816", "L123", "2.9.1",
                                    "2.8.0", "1", "10.0.0.4"}));
    EXPECT_EQ(Luminex::device(j(R"({"name":"Only"})")), (Luminex::Device{"Only"}));
    EXPECT_EQ(Luminex::device(j(R"({"model":null})")), Luminex::Device{});  // the key alone counts
    EXPECT_EQ(Luminex::device(j(R"({"serial":"L1"})")), std::nullopt);
    EXPECT_EQ(Luminex::device(j(R"([{"name":"x"}])")), std::nullopt);
    for (const char* mac : {"00-0a-95-9d-68-16", "000a.959d.6816", "00 0a 95 9d 68 1g6"})
        EXPECT_EQ(Luminex::device(Json{{"mac_address", mac}})->mac, "000a959d6816") << mac;
    for (const char* mac : {"00:0a:95:9d:68:1", "00:0a:95:9d:68:16:0"})
        EXPECT_EQ(Luminex::device(Json{{"mac_address", mac}})->mac, std::nullopt) << mac;
    const auto flat = Luminex::device(j(R"({"name":"x","firmware":"2.9.1","actual_ip":"10.0.0.4"})"));
    EXPECT_EQ(flat->firmware, std::nullopt);
    EXPECT_EQ(flat->alternateFirmware, std::nullopt);
    EXPECT_EQ(flat->ip, std::nullopt);
}

TEST(LuminexHealth, SystemStatusPowerDuplicates) {
    EXPECT_EQ(Luminex::system(j(R"({"uptime":"3600","cpu_load":12.7,"temperature":{"current":41,"max":"55"},"stats":{"reboot_count":3}})")),
              (Luminex::SystemInfo{3600, 12, 41, 55, 3}));
    EXPECT_EQ(Luminex::system(j(R"({"temperature":40})")), Luminex::SystemInfo{});
    EXPECT_EQ(Luminex::system(j("[]")), std::nullopt);

    EXPECT_EQ(Luminex::statusMessage(j(R"({"level":"none","message":"x"})")), std::nullopt);
    EXPECT_EQ(Luminex::statusMessage(j(R"({"level":"None","message":" Fan "})")), (Luminex::StatusMessage{"None", "Fan"}));
    EXPECT_EQ(Luminex::statusMessage(j(R"({"level":"warning","message":"   "})")), std::nullopt);
    EXPECT_EQ(Luminex::statusMessage(j(R"({"message":"x"})")), std::nullopt);

    EXPECT_TRUE(Luminex::powerMessages(j(R"({"reason":"x"})")).empty());
    EXPECT_EQ(Luminex::powerMessages(j(R"([{"reason":"Budget exceeded"},{"reason":5},{"other":1}])")),
              (std::vector<std::string>{"Budget exceeded", "5"}));

    const char* list = R"([{"ip_address":"10.0.0.7","mac_address":" 00:11:22:33:44:55 "},{"mac_address":"x"},{"ip_address":"10.0.0.8"}])";
    const std::vector<std::string> expected{"10.0.0.7 (00:11:22:33:44:55)", "10.0.0.8"};
    EXPECT_EQ(Luminex::duplicateIPs(j(list)), expected);
    EXPECT_EQ(Luminex::duplicateIPs(Json{{"duplicate", j(list)}}), expected);
    EXPECT_TRUE(Luminex::duplicateIPs(Json{{"other", j(list)}}).empty());
}

TEST(LuminexPorts, Reading) {
    const auto ports = Luminex::ports(j(R"([
        {"port_number":3,"counters":{"rx_bit_rate":1000,"tx_frames":{"total":12,"unicast":10}}},
        {"port_number":1,"type":"rj45","available":false,"enabled":"off","legend":" Stage ","link_state":"10gbps fdx",
         "link_speed":{"mode":"auto","speed":["all",4,{"x":1}]},"member_of":{"type":"group","id":"4"},
         "rlinkx":{"enabled":1},"protected":true,"allow_jumbo_frames":"9000"},
        {"port_number":"2","link_state":"  ","link_speed":{"mode":"fixed","speed":"100mbps fdx"},"member_of":{"id":4}},
        {"port_number":null},
        {"port_number":7,"counters":{"tx_frames":"12"},"member_of":{"type":"trunk"}},
        {"port_number":8,"counters":{"tx_frames":{"unicast":3}}}
    ])"));
    ASSERT_EQ(ports.size(), 5u);
    EXPECT_EQ(ports[0].id, 1);
    EXPECT_EQ(ports[1].id, 2);
    EXPECT_EQ(ports[2].id, 3);
    const auto& p1 = ports[0];
    EXPECT_FALSE(p1.available);
    EXPECT_FALSE(p1.enabled);
    EXPECT_EQ(p1.legend, "Stage");
    EXPECT_EQ(p1.speedMode, "auto");
    EXPECT_EQ(p1.speeds, (std::vector<std::string>{"all", "4"}));
    EXPECT_EQ(p1.member, (Luminex::Member{"group", 4}));
    EXPECT_EQ(p1.rlinkxEnabled, true);
    EXPECT_TRUE(p1.isProtected);
    EXPECT_EQ(p1.jumbo, "9000");
    EXPECT_EQ(p1.counters, std::nullopt);
    EXPECT_TRUE(p1.linkUp());
    EXPECT_EQ(p1.linkLabel(), "10G");
    const auto& p2 = ports[1];
    EXPECT_TRUE(p2.enabled);
    EXPECT_TRUE(p2.available);
    EXPECT_FALSE(p2.isProtected);
    EXPECT_EQ(p2.linkState, "unknown");
    EXPECT_FALSE(p2.linkUp());
    EXPECT_EQ(p2.linkLabel(), "No link");
    EXPECT_EQ(p2.speedMode, "fixed");
    EXPECT_TRUE(p2.speeds.empty());
    EXPECT_EQ(p2.member, std::nullopt);
    EXPECT_EQ(ports[2].counters->txFrames, 12);
    EXPECT_EQ(ports[2].counters->rxBitRate, 1000);
    EXPECT_EQ(ports[3].counters->txFrames, 12);
    EXPECT_EQ(ports[3].member, (Luminex::Member{"trunk", std::nullopt}));
    EXPECT_EQ(ports[3].member->json(), j(R"({"type":"trunk"})"));
    EXPECT_EQ(ports[4].counters->txFrames, std::nullopt);
    EXPECT_TRUE(Luminex::ports(j(R"({"port":[{"port_number":1}]})")).empty());
}

TEST(LuminexSpeeds, MbpsAndLabels) {
    struct Case {
        const char* token;
        std::optional<std::int64_t> mbps;
        const char* label;
    };
    const Case cases[] = {
        {"10gbps fdx", 10000, "10G"},     {"2.5gbps fdx", 2500, "2.5G"},     {"100mbps hdx", 100, "100M half"},
        {"100MBPS HDX", 100, "100M half"}, {"10mbps hdx", 10, "10M half"},    {"1gbps fdx", 1000, "1G"},
        {"1.2.3gbps", std::nullopt, "1.2.3G"}, {"down", std::nullopt, "down"}, {"auto", std::nullopt, "auto"},
        {"all", std::nullopt, "all"},     {"100", std::nullopt, "100"},      {"1000", std::nullopt, "1000"},
        {".gbps", std::nullopt, ".G"},    {"99999999999999999999gbps", std::nullopt, "99999999999999999999G"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Luminex::mbps(c.token), c.mbps) << c.token;
        EXPECT_EQ(Luminex::speedLabel(c.token), c.label) << c.token;
    }
    EXPECT_EQ(Luminex::body(Luminex::linkSpeedBody("100mbps hdx")), R"({"mode":"fixed","speed":["100mbps hdx"]})");
    EXPECT_EQ(Luminex::body(Luminex::linkSpeedBody(std::nullopt)), R"({"mode":"auto","speed":["all"]})");
    EXPECT_EQ(Luminex::fixedSpeeds.size(), 8u);
    EXPECT_EQ(Luminex::body(Luminex::Member{"group", 4}.json()), R"({"id":4,"type":"group"})");
}

class LuminexRates : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        m_saved = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr) << GetParam() << " is not installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};

TEST_P(LuminexRates, Labels) {
    struct Case {
        std::optional<std::int64_t> rate;
        std::optional<std::string> label;
    };
    const Case cases[] = {
        {0, "0 b/s"},          {999, "999 b/s"},         {-5, "-5 b/s"},           {1000, "1 kb/s"},
        {1500, "2 kb/s"},      {999999, "1000 kb/s"},    {12345678, "12.3 Mb/s"},  {1000000000, "1.00 Gb/s"},
        {2500000000, "2.50 Gb/s"}, {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Luminex::rateLabel(c.rate), c.label) << c.rate.value_or(-1);
}

INSTANTIATE_TEST_SUITE_P(Locales, LuminexRates, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "C" : "German"); });

TEST(LuminexPoE, Reading) {
    EXPECT_EQ(Luminex::poe(j(R"({"capable":false,"ports":[]})")), Luminex::PoE{});
    const auto p = Luminex::poe(j(R"({"total_power":"120000","ports":[
        {"port_number":8,"enabled":"on","indication":"sourcing","power_output":"15400","error":"ovlo"},
        {"port_number":2,"indication":"Sourcing","error":"None"},
        {"port_number":5,"error":"  ","pd_class":"4","priority":"high","capable_mode":"bt"}]})"));
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->capable);
    EXPECT_EQ(p->totalMilliwatts, 120000);
    ASSERT_EQ(p->ports.size(), 3u);
    EXPECT_EQ(p->ports[0].id, 2);
    EXPECT_EQ(p->ports[1].id, 5);
    EXPECT_EQ(p->ports[2].id, 8);
    EXPECT_EQ(p->ports[2].enabled, true);
    EXPECT_EQ(p->ports[2].watts(), 15.4);
    EXPECT_TRUE(p->ports[2].sourcing());
    EXPECT_EQ(p->ports[2].fault(), "over-voltage");
    EXPECT_FALSE(p->ports[0].sourcing());
    EXPECT_EQ(p->ports[0].fault(), "None");
    EXPECT_EQ(p->ports[0].enabled, std::nullopt);
    EXPECT_EQ(p->ports[0].watts(), std::nullopt);
    EXPECT_EQ(p->ports[1].fault(), std::nullopt);
    EXPECT_EQ(Luminex::poe(j(R"({"ports":[{"x":1}]})")), Luminex::PoE{});
    EXPECT_EQ(Luminex::poe(j(R"([{"port_number":1}])")), std::nullopt);

    struct Case {
        const char* code;
        const char* text;
    };
    const Case cases[] = {{"ovlo", "over-voltage"}, {"uvlo", "under-voltage"}, {"mps_absent", "device stopped drawing power"},
                          {"short", "short circuit"}, {"overload", "overload"}, {"power_denied", "power denied (budget)"},
                          {"thermal_shutdown", "thermal shutdown"}, {"startup_failure", "start-up failure"},
                          {"class_mismatch", "class mismatch"}, {"OVLO", "OVLO"}};
    for (const auto& c : cases) EXPECT_EQ(Luminex::poeErrorText(c.code), c.text);
}

TEST(LuminexGroups, GroupsAndTrunks) {
    const char* list = R"([{"group_id":5},{"group_id":"1","name":"  ","igmp":{}},{"group_id":21},{"group_id":"x"},
        {"group_id":20,"predefined":false,"igmp":"on","vid":"100","color":"#112233","allow_config":"true"},{"name":"none"}])";
    const auto groups = Luminex::groups(j(list));
    EXPECT_EQ(groups, Luminex::groups(Json{{"group", j(list)}}));
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].id, 1);
    EXPECT_EQ(groups[0].name, "Group 1");
    EXPECT_EQ(groups[0].igmp, Luminex::IGMP{});
    EXPECT_EQ(groups[1].id, 5);
    EXPECT_TRUE(groups[1].predefined);
    EXPECT_EQ(groups[2].id, 20);
    EXPECT_FALSE(groups[2].predefined);
    EXPECT_EQ(groups[2].igmp, std::nullopt);
    EXPECT_EQ(groups[2].vid, 100);
    EXPECT_TRUE(groups[2].allowConfig);
    EXPECT_EQ(groups[3].id, 21);
    EXPECT_FALSE(groups[3].predefined);
    EXPECT_TRUE(Luminex::groups(Json(3)).empty());
    EXPECT_TRUE(Luminex::groups(Json()).empty());

    const auto trunks = Luminex::trunks(j(R"({"trunk":[{"trunk_id":4,"groups":[3,1,"2"]},{"trunk_id":1,"multilinkx":true},
        {"trunk_id":2,"multilinkx":{"enabled":1}}]})"));
    ASSERT_EQ(trunks.size(), 3u);
    EXPECT_EQ(trunks[0].name, "ISL");
    EXPECT_EQ(trunks[0].multiLinkX, std::nullopt);
    EXPECT_EQ(trunks[1].multiLinkX, true);
    EXPECT_EQ(trunks[2].name, "Trunk 4");
    EXPECT_EQ(trunks[2].groups, (std::vector<std::int64_t>{3, 1, 2}));
}

TEST(LuminexGroups, Bodies) {
    Luminex::IGMP igmp;
    igmp.querier = false;
    igmp.fastLeave = true;
    igmp.querierIPMode = "custom";
    igmp.querierIP = "10.0.0.1";
    EXPECT_EQ(Luminex::body(igmp.json()),
              R"({"fast_leave":true,"querier":false,"querier_ip":"10.0.0.1","querier_ip_mode":"custom","snooping":true,"unknown_flooding":false})");
    igmp.querierIPMode = "Custom";
    EXPECT_EQ(igmp.json().size(), 5u);
    igmp.querierIPMode = "custom";
    igmp.querierIP.reset();
    EXPECT_EQ(igmp.json().size(), 5u);

    EXPECT_EQ(Luminex::body(Luminex::newGroupBody(30, "Dante a/b", 300, "#ff0000", true)),
              R"({"allow_config":true,"color":"#ff0000","group_id":30,"name":"Dante a\/b","vid":300})");
    const std::string forty(40, 'x');
    EXPECT_EQ(Luminex::newGroupBody(1, forty, 1, "", false)["name"], std::string(31, 'x'));
    std::string accented;
    for (int i = 0; i < 40; ++i) accented += "e\u0301";
    std::string cut;
    for (int i = 0; i < 31; ++i) cut += "e\u0301";
    EXPECT_EQ(Luminex::newGroupBody(1, accented, 1, "", false)["name"], cut);
}

TEST(LuminexGroups, MemberTexts) {
    const std::vector<Luminex::Group> groups = {{3, "Dante"}, {3, "Second"}, {4, "Video"}};
    struct Case {
        Luminex::Member member;
        const char* text;
    };
    const Case cases[] = {
        {{"group", 3}, "group 3 \u201CDante\u201D"}, {{"group", 9}, "group 9"}, {{"group", std::nullopt}, "group 0"},
        {{"trunk", 1}, "the ISL trunk"},               {{"trunk", 2}, "trunk 2"}, {{"trunk", std::nullopt}, "trunk 0"},
        {{"Group", 3}, "no group"},
    };
    for (const auto& c : cases) EXPECT_EQ(Luminex::memberText(c.member, groups), c.text);
}

TEST(LuminexLAG, Reading) {
    const auto lags = Luminex::lags(j(R"({"config":[{"id":2,"members":[7,5]},{"id":"1","enabled":false,"lag_type":"static",
        "member_of":{"type":"group","id":4}},{"id":3,"member_of":{"id":4}},{"members":[1]}],
        "lag":[{"port_number":27,"link_state":" up ","members":[7,5],"active_members":[7]},{"port_number":26,"link_state":"Up"},
        {"link_state":"up"}]})"));
    ASSERT_EQ(lags.config.size(), 3u);
    EXPECT_EQ(lags.config[0], (Luminex::LAGConfig{1, false, "static", {}, Luminex::Member{"group", 4}}));
    EXPECT_EQ(lags.config[1], (Luminex::LAGConfig{2, true, "auto", {5, 7}, std::nullopt}));
    EXPECT_EQ(lags.config[2].member, std::nullopt);
    ASSERT_EQ(lags.status.size(), 2u);
    EXPECT_EQ(lags.status[0], (Luminex::LAGStatus{27, true, {5, 7}, {7}}));
    EXPECT_FALSE(lags.status[1].up);
    EXPECT_EQ(Luminex::lags(j("[]")), Luminex::LAGs{});
    EXPECT_EQ(Luminex::lags(j(R"({"x":1})")), Luminex::LAGs{});
    EXPECT_EQ(Luminex::body(Luminex::newLAGBody(3, "static", {8, 6})), R"({"enabled":true,"id":3,"lag_type":"static","members":[6,8]})");
}

TEST(LuminexTopology, RLinkXAndSpanningTree) {
    const auto r = Luminex::rlinkx(j(R"({"ports":[{"port_number":3,"state":"redundant"},{"port_number":4,"state":" "},
        {"port_number":5,"state":2},{"state":"x"},{"port_number":3,"state":"disabled"}]})"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->enabled);
    EXPECT_EQ(r->states, (std::map<std::int64_t, std::string>{{3, "disabled"}, {5, "2"}}));
    EXPECT_EQ(Luminex::rlinkx(j(R"([{"port_number":3}])")), std::nullopt);
    EXPECT_EQ(Luminex::rlinkxText("redundant"), "Redundant path");
    EXPECT_EQ(Luminex::rlinkxText("non-redundant"), "No redundant path");
    EXPECT_EQ(Luminex::rlinkxText("partial-redundant"), "Partly redundant \u2014 neighbour has different VLANs");
    EXPECT_EQ(Luminex::rlinkxText("invalid-version"), "Neighbour isn't RLinkX-VLAN aware");
    EXPECT_EQ(Luminex::rlinkxText("disabled"), "RLinkX off");
    EXPECT_EQ(Luminex::rlinkxText("Redundant"), "Redundant");
    EXPECT_EQ(Luminex::rlinkxText("blocking"), "blocking");

    EXPECT_EQ(Luminex::spanningTree(j(R"({"mst":[]})")), std::nullopt);
    const auto empty = Luminex::spanningTree(j(R"({"mst":[{}]})"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, Luminex::SpanningTree{});
    EXPECT_FALSE(empty->isRoot());
    const auto t = Luminex::spanningTree(j(R"([{"bridge_address":"00:AA:BB:CC:DD:EE","root_bridge_address":"00:aa:bb:cc:dd:ee",
        "topology_changes":"12","ports":[{"port_number":1},{"port_number":2,"state":"forwarding","role":"root","path_cost":20000}]},
        {"bridge_address":"ignored"}])"));
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->isRoot());
    EXPECT_EQ(t->topologyChanges, 12);
    EXPECT_EQ(t->ports.at(1), Luminex::STPPort{});
    EXPECT_EQ(t->ports.at(2), (Luminex::STPPort{"forwarding", "root", 20000}));
    Luminex::SpanningTree other = *t;
    other.root = "00-aa-bb-cc-dd-ee";
    EXPECT_FALSE(other.isRoot());
    other.root.reset();
    EXPECT_FALSE(other.isRoot());
}

TEST(LuminexTopology, SnoopingAndNeighbours) {
    const auto s = Luminex::snooping(j(R"({"vlan":[{"vid":10,"mc_groups":[{},{},{}]},{"vid":20,"igmp_querier_state":"querier",
        "active_querier_ip":"10.0.0.1","router_ports":[3,"1"],"mc_groups":[{},1]},{"igmp_querier_state":"x"}],
        "duplicate_querier_ip":[{"querier_ip":"10.0.0.9","vid":20},{"querier_ip":"10.0.0.8"},{"querier_ip":" ","vid":1}]})"));
    ASSERT_EQ(s.vlans.size(), 2u);
    EXPECT_EQ(s.vlans.at(10), (Luminex::SnoopStatus{10, std::nullopt, std::nullopt, {}, 3}));
    EXPECT_EQ(s.vlans.at(20), (Luminex::SnoopStatus{20, "querier", "10.0.0.1", {3, 1}, 0}));
    EXPECT_EQ(s.duplicateQueriers, (std::vector<std::string>{"10.0.0.9 on VLAN 20", "10.0.0.8"}));
    EXPECT_EQ(Luminex::snooping(j("[]")), Luminex::Snooping{});

    const auto n = Luminex::neighbors(j(R"([{"port_number":5,"sys_name":"A","remote_port_description":"Port 1","remote_port":"1"},
        {"port_number":6,"remote_port":"gi0/1","remote_port_description":" "},{"port_number":5,"sys_name":"B"},{"sys_name":"C"}])"));
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(n.at(5).name, "B");
    EXPECT_EQ(n.at(6).port, "gi0/1");
    EXPECT_EQ(Luminex::neighbors(j(R"([{"port_number":5,"remote_port_description":"P1","remote_port":"1"}])")).at(5).port, "P1");
    EXPECT_TRUE(Luminex::neighbors(j(R"({"port_number":5})")).empty());
}

TEST(LuminexMACTable, EntriesAndPortsLeadingTo) {
    const auto table = Luminex::macTable(j(R"([{"mac":"00:0A:95:9D:68:16","port_number":3,"vid":1},
        {"mac":"000a.959d.6816","port_number":"25"},{"mac":"00:0a:95:9d:68","port_number":4},{"mac":"","port_number":5},
        {"mac":"00:0a:95:9d:68:17"}])"));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0], (Luminex::MACEntry{"000a959d6816", 1, 3}));
    EXPECT_EQ(table[1], (Luminex::MACEntry{"000a959d6816", std::nullopt, 25}));
    EXPECT_EQ(Luminex::ports({"000a959d6816"}, table), (std::set<std::int64_t>{3, 25}));
    EXPECT_TRUE(Luminex::ports({"00:0a:95:9d:68:16"}, table).empty());
    EXPECT_TRUE(Luminex::ports({}, table).empty());
    EXPECT_TRUE(Luminex::macTable(j(R"({"mac":"00:0a:95:9d:68:16","port_number":3})")).empty());

    const auto profiles = Luminex::profiles(j(R"([{"slot":2,"name":"Show"},{"slot":0,"protected":"true"},{"slot":1},{"name":"x"}])"));
    ASSERT_EQ(profiles.size(), 3u);
    EXPECT_EQ(profiles[0], (Luminex::Profile{0, std::nullopt, true}));
    EXPECT_EQ(profiles[1], (Luminex::Profile{1, std::nullopt, false}));
    EXPECT_EQ(profiles[2], (Luminex::Profile{2, "Show", false}));
}

TEST(LuminexSnapshot, EqualityCoversEveryField) {
    Luminex::Snapshot a;
    a.name = "GC";
    a.macTable = {{"000000000001", 1, 1}, {"000000000002", 1, 2}};
    Luminex::Snapshot b = a;
    EXPECT_EQ(a, b);
    std::swap(b.macTable[0], b.macTable[1]);
    EXPECT_NE(a, b);
    b = a;
    b.statusMessage = "x";
    EXPECT_NE(a, b);
}

}  // namespace
