#include <gtest/gtest.h>

// Records are built from their leading fields; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <cctype>
#include <functional>

#include "Switches/LuminexEvents.h"

namespace {

using Level = Luminex::Event::Level;
using Luminex::Snapshot;

struct Expected {
    Level level;
    std::optional<std::int64_t> port;
    std::string text;
};

struct Change {
    const char* name;
    std::function<void(Snapshot& before, Snapshot& now)> apply;
    std::vector<Expected> entries;
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

Luminex::Port port(std::int64_t id, const char* linkState = "1gbps fdx") {
    Luminex::Port p;
    p.id = id;
    p.linkState = linkState;
    p.counters = Luminex::Counters{};
    return p;
}

Luminex::PoEPort poePort(std::int64_t id) {
    Luminex::PoEPort p;
    p.id = id;
    p.enabled = true;
    p.indication = "sourcing";
    p.error = "none";
    return p;
}

// A switch with ports 1 to 6 up, PoE on port 4, RLinkX, spanning tree, a LAG and IGMP on VLAN 10.
Snapshot baseline() {
    Snapshot s;
    s.name = "GC";
    s.mac = "0000000000aa";
    for (int i = 1; i <= 6; ++i) s.ports.push_back(port(i));
    s.poe = Luminex::PoE{true};
    s.poe->ports = {poePort(4)};
    s.rlinkx = Luminex::RLinkX{true, {{1, "redundant"}, {2, "redundant"}, {3, "non-redundant"}}};
    s.stp = Luminex::SpanningTree{"00:aa", "00:aa", 0, 12, 5, {{1, {"forwarding", "designated"}}, {2, {"forwarding", "designated"}}}};
    s.lags = {Luminex::LAGStatus{101, true, {1, 2, 3}, {1, 2}}};
    s.snoop = {{10, Luminex::SnoopStatus{10, "querier", "10.0.0.1"}}};
    s.groups = {{10, "Dante"}};
    return s;
}

Luminex::Port& at(Snapshot& s, std::int64_t id) {
    for (auto& p : s.ports)
        if (p.id == id) return p;
    throw std::logic_error("no port");
}

class LuminexEvents : public ::testing::TestWithParam<Change> {};

TEST_P(LuminexEvents, ChangeGivesEntries) {
    const Change& change = GetParam();
    Snapshot before = baseline();
    Snapshot now = baseline();
    change.apply(before, now);
    int drawn = 0;
    const auto events = Luminex::events(before, now, 12345.5, [&] {
        ++drawn;
        return Uuid::random();
    });
    ASSERT_EQ(events.size(), change.entries.size()) << [&] {
        std::string texts;
        for (const auto& e : events) texts += "\n  " + e.text;
        return texts;
    }();
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].level, change.entries[i].level) << events[i].text;
        EXPECT_EQ(events[i].port, change.entries[i].port) << events[i].text;
        EXPECT_EQ(events[i].text, change.entries[i].text);
        EXPECT_EQ(events[i].date, 12345.5);
    }
    EXPECT_EQ(drawn, static_cast<int>(events.size()));
}

const Change changes[] = {
    {"identical", [](Snapshot&, Snapshot&) {}, {}},
    {"link up", [](Snapshot& b, Snapshot& n) { at(b, 3).linkState = "down"; at(n, 3).linkState = "10gbps fdx"; },
     {{Level::info, 3, "Port 3 link up, 10G"}}},
    {"link up with legend",
     [](Snapshot& b, Snapshot& n) {
         at(b, 3).linkState = "down";
         at(n, 3).linkState = "10gbps fdx";
         at(n, 3).legend = "Stage left";
     },
     {{Level::info, 3, "Port 3 (Stage left) link up, 10G"}}},
    {"link down", [](Snapshot&, Snapshot& n) { at(n, 3).linkState = "DOWN"; }, {{Level::warning, 3, "Port 3 link down"}}},
    {"speed change", [](Snapshot&, Snapshot& n) { at(n, 3).linkState = "100mbps fdx"; },
     {{Level::warning, 3, "Port 3 speed changed 1G \u2192 100M"}}},
    {"down to unknown", [](Snapshot& b, Snapshot& n) { at(b, 3).linkState = "down"; at(n, 3).linkState = "unknown"; }, {}},
    {"enabled and disabled",
     [](Snapshot& b, Snapshot& n) {
         at(n, 1).enabled = false;
         at(b, 2).enabled = false;
     },
     {{Level::warning, 1, "Port 1 disabled"}, {Level::warning, 2, "Port 2 enabled"}}},
    {"joins a group", [](Snapshot&, Snapshot& n) { at(n, 5).member = Luminex::Member{"group", 10}; },
     {{Level::info, 5, "Port 5 moved to group 10 \u201CDante\u201D"}}},
    {"moves to another group",
     [](Snapshot& b, Snapshot& n) {
         at(b, 5).member = Luminex::Member{"group", 10};
         at(n, 5).member = Luminex::Member{"group", std::nullopt};
     },
     {{Level::info, 5, "Port 5 moved to group 0"}}},
    {"loses its membership", [](Snapshot& b, Snapshot&) { at(b, 5).member = Luminex::Member{"group", 10}; }, {}},
    {"link flapped",
     [](Snapshot& b, Snapshot& n) {
         at(b, 2).counters->linkFlaps = 4;
         at(n, 2).counters->linkFlaps = 7;
     },
     {{Level::warning, 2, "Port 2 link flapped 3\u00D7"}}},
    {"flapped and went down",
     [](Snapshot& b, Snapshot& n) {
         at(b, 2).counters->linkFlaps = 4;
         at(n, 2).counters->linkFlaps = 7;
         at(n, 2).linkState = "down";
     },
     {{Level::warning, 2, "Port 2 link down"}}},
    {"no old counters",
     [](Snapshot& b, Snapshot& n) {
         at(b, 2).counters.reset();
         at(n, 2).counters->linkFlaps = 7;
         at(n, 2).counters->inDiscards = 5000;
     },
     {}},
    {"999 discards",
     [](Snapshot& b, Snapshot& n) {
         at(b, 2).counters->inDiscards = 100;
         at(n, 2).counters->inDiscards = 1099;
     },
     {}},
    {"1000 discards",
     [](Snapshot& b, Snapshot& n) {
         at(b, 2).counters->inDiscards = 100;
         at(n, 2).counters->inDiscards = 1100;
     },
     {{Level::warning, 2, "Port 2 dropped 1000 incoming frames"}}},
    {"counters reset",
     [](Snapshot& b, Snapshot& n) {
         at(b, 2).counters->inDiscards = 90000;
         at(b, 2).counters->linkFlaps = 9;
         at(n, 2).counters->inDiscards = 0;
         at(n, 2).counters->linkFlaps = 0;
     },
     {}},
    {"counters across the whole range",
     [](Snapshot& b, Snapshot& n) {
         at(b, 2).counters->inDiscards = INT64_MIN;
         at(n, 2).counters->inDiscards = INT64_MAX;
     },
     {{Level::warning, 2, "Port 2 dropped 18446744073709551615 incoming frames"}}},
    {"PoE fault", [](Snapshot&, Snapshot& n) { n.poe->ports[0].error = "class_mismatch"; },
     {{Level::error, 4, "Port 4 PoE fault: class mismatch"}}},
    {"PoE fault changes",
     [](Snapshot& b, Snapshot& n) {
         b.poe->ports[0].error = "ovlo";
         n.poe->ports[0].error = "short";
     },
     {{Level::error, 4, "Port 4 PoE fault: short circuit"}}},
    {"PoE fault cleared", [](Snapshot& b, Snapshot&) { b.poe->ports[0].error = "ovlo"; },
     {{Level::info, 4, "Port 4 PoE fault cleared"}}},
    {"PoE off while sourcing stops",
     [](Snapshot&, Snapshot& n) {
         n.poe->ports[0].enabled = false;
         n.poe->ports[0].indication = "disabled";
     },
     {{Level::info, 4, "Port 4 PoE turned off"}}},
    {"PoE fault and off",
     [](Snapshot&, Snapshot& n) {
         n.poe->ports[0].enabled = false;
         n.poe->ports[0].error = "overload";
     },
     {{Level::error, 4, "Port 4 PoE fault: overload"}, {Level::info, 4, "Port 4 PoE turned off"}}},
    {"PoE enabled first reported", [](Snapshot& b, Snapshot&) { b.poe->ports[0].enabled.reset(); },
     {{Level::info, 4, "Port 4 PoE turned on"}}},
    {"PoE enabled no longer reported", [](Snapshot&, Snapshot& n) { n.poe->ports[0].enabled.reset(); }, {}},
    {"device unplugs", [](Snapshot&, Snapshot& n) { n.poe->ports[0].indication = "searching"; },
     {{Level::info, 4, "Port 4 PoE stopped powering"}}},
    {"device plugs in", [](Snapshot& b, Snapshot&) { b.poe->ports[0].indication = "searching"; },
     {{Level::info, 4, "Port 4 PoE powering a device"}}},
    {"PoE block appears", [](Snapshot& b, Snapshot&) { b.poe.reset(); }, {}},
    {"RLinkX off",
     [](Snapshot&, Snapshot& n) {
         n.rlinkx->enabled = false;
         for (auto& [port, state] : n.rlinkx->states) state = "disabled";
     },
     {{Level::warning, std::nullopt, "RLinkX turned off"},
      {Level::info, 1, "Port 1 RLinkX: RLinkX off"},
      {Level::info, 2, "Port 2 RLinkX: RLinkX off"},
      {Level::info, 3, "Port 3 RLinkX: RLinkX off"}}},
    {"RLinkX port states",
     [](Snapshot&, Snapshot& n) {
         n.rlinkx->states[1] = "partial-redundant";
         n.rlinkx->states[3] = "redundant";
         n.rlinkx->states[9] = "invalid-version";
     },
     {{Level::warning, 1, "Port 1 RLinkX: Partly redundant \u2014 neighbour has different VLANs"},
      {Level::info, 3, "Port 3 RLinkX: Redundant path"}}},
    {"RLinkX block missing before", [](Snapshot& b, Snapshot& n) { b.rlinkx.reset(); n.rlinkx->enabled = false; }, {}},
    {"topology change", [](Snapshot&, Snapshot& n) { n.stp->topologyChanges = 13; },
     {{Level::warning, std::nullopt, "Network topology changed (1\u00D7)"}}},
    {"topology change with a new root",
     [](Snapshot&, Snapshot& n) {
         n.stp->topologyChanges = 15;
         n.stp->root = "00:bb";
     },
     {{Level::warning, std::nullopt, "Network topology changed (3\u00D7) \u2014 new root bridge 00:bb"}}},
    {"topology change without a root",
     [](Snapshot&, Snapshot& n) {
         n.stp->topologyChanges = 13;
         n.stp->root.reset();
     },
     {{Level::warning, std::nullopt, "Network topology changed (1\u00D7) \u2014 new root bridge ?"}}},
    {"STP port states",
     [](Snapshot& b, Snapshot& n) {
         n.stp->ports[1].state = "discarding";
         b.stp->ports[2].state = "learning";
         n.stp->ports[3].state = "discarding";
     },
     {{Level::warning, 1, "Port 1 now blocking (redundant link)"}, {Level::info, 2, "Port 2 now forwarding"}}},
    {"STP other state", [](Snapshot&, Snapshot& n) { n.stp->ports[1].state = "learning"; }, {}},
    {"LAG members change", [](Snapshot&, Snapshot& n) { n.lags[0].active = {2, 3}; },
     {{Level::warning, std::nullopt, "Link aggregation 101 lost member port 1"},
      {Level::info, std::nullopt, "Link aggregation 101 member port 3 active"}}},
    {"LAG members reordered", [](Snapshot&, Snapshot& n) { n.lags[0].active = {2, 1}; }, {}},
    {"LAG loses two", [](Snapshot& b, Snapshot& n) { b.lags[0].active = {1, 2, 3, 4}; n.lags[0].active = {4, 1}; },
     {{Level::warning, std::nullopt, "Link aggregation 101 lost member port 2, 3"}}},
    {"LAG down while members change",
     [](Snapshot&, Snapshot& n) {
         n.lags[0].up = false;
         n.lags[0].active = {};
     },
     {{Level::error, std::nullopt, "Link aggregation 101 down"}}},
    {"LAG up", [](Snapshot& b, Snapshot&) { b.lags[0].up = false; },
     {{Level::info, std::nullopt, "Link aggregation 101 up"}}},
    {"LAG new", [](Snapshot&, Snapshot& n) { n.lags.push_back(Luminex::LAGStatus{102, true}); }, {}},
    {"querier lost", [](Snapshot&, Snapshot& n) { n.snoop[10].activeQuerier.reset(); },
     {{Level::warning, std::nullopt, "VLAN 10 lost its IGMP querier"}}},
    {"querier changes", [](Snapshot&, Snapshot& n) { n.snoop[10].activeQuerier = "10.0.0.2"; },
     {{Level::info, std::nullopt, "VLAN 10 IGMP querier is now 10.0.0.2"}}},
    {"querier found", [](Snapshot& b, Snapshot&) { b.snoop[10].activeQuerier.reset(); },
     {{Level::info, std::nullopt, "VLAN 10 IGMP querier is now 10.0.0.1"}}},
    {"new VLAN", [](Snapshot&, Snapshot& n) { n.snoop[20] = Luminex::SnoopStatus{20, std::nullopt, "10.0.0.5"}; }, {}},
    {"duplicate addresses",
     [](Snapshot& b, Snapshot& n) {
         b.duplicateIPs = {"10.0.0.3"};
         n.duplicateIPs = {"10.0.0.9", "10.0.0.3", "10.0.0.10", "10.0.0.9"};
     },
     {{Level::error, std::nullopt, "Duplicate IP detected: 10.0.0.10"},
      {Level::error, std::nullopt, "Duplicate IP detected: 10.0.0.9"}}},
    {"power messages",
     [](Snapshot&, Snapshot& n) { n.powerMessages = {"\u00C9tat", "Budget", "E\u0301tat z", "Budget"}; },
     {{Level::error, std::nullopt, "Power: Budget"},
      {Level::error, std::nullopt, "Power: \u00C9tat"},
      {Level::error, std::nullopt, "Power: E\u0301tat z"}}},
    {"switch status", [](Snapshot&, Snapshot& n) { n.statusMessage = "Fan failure"; },
     {{Level::warning, std::nullopt, "Switch status: Fan failure"}}},
    {"switch status cleared", [](Snapshot& b, Snapshot&) { b.statusMessage = "Fan failure"; }, {}},
    {"port only in the new reading", [](Snapshot&, Snapshot& n) {
         n.ports.push_back(port(7, "down"));
         n.poe->ports.push_back(poePort(7));
     }, {}},
    {"duplicate old port: the first counts",
     [](Snapshot& b, Snapshot&) {
         Luminex::Port copy = port(3, "down");
         b.ports.push_back(copy);
     },
     {}},
    {"steps in order",
     [](Snapshot&, Snapshot& n) {
         n.statusMessage = "Hot";
         n.duplicateIPs = {"10.0.0.7"};
         n.snoop[10].activeQuerier.reset();
         n.lags[0].up = false;
         n.stp->topologyChanges = 13;
         n.rlinkx->enabled = false;
         n.poe->ports[0].indication = "off";
         at(n, 6).linkState = "down";
     },
     {{Level::warning, 6, "Port 6 link down"},
      {Level::info, 4, "Port 4 PoE stopped powering"},
      {Level::warning, std::nullopt, "RLinkX turned off"},
      {Level::warning, std::nullopt, "Network topology changed (1\u00D7)"},
      {Level::error, std::nullopt, "Link aggregation 101 down"},
      {Level::warning, std::nullopt, "VLAN 10 lost its IGMP querier"},
      {Level::error, std::nullopt, "Duplicate IP detected: 10.0.0.7"},
      {Level::warning, std::nullopt, "Switch status: Hot"}}},
};

INSTANTIATE_TEST_SUITE_P(Changes, LuminexEvents, ::testing::ValuesIn(changes), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

}  // namespace
