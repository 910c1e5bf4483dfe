#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Library/GlobalPreset.h"
#include "Support/JsonCases.h"
#include "Foundation/JsonRead.h"
#include "Support/PresetBuilders.h"

using TestPresets::dhcp;
using TestPresets::manual;
using TestPresets::uuid;

namespace {

// Library presets: 1 and 2 belong to Wi-Fi, 3 to Ethernet, 4 to Wi-Fi, 5 to "wi-fi" (another service).
const std::vector<NetworkPreset> library = {
    dhcp("Wi-Fi", {}, 1), manual("Wi-Fi", "10.0.0.2", "24", "", {}, 2), dhcp("Ethernet", {}, 3),
    dhcp("Wi-Fi", {}, 4), dhcp("wi-fi", {}, 5),
};

GlobalPreset global(std::vector<int> members) {
    GlobalPreset g{uuid(100), "Show", {}, std::nullopt, std::nullopt};
    for (int m : members) g.members.push_back(uuid(m));
    return g;
}

std::vector<int> ids(const std::vector<NetworkPreset>& presets) {
    std::vector<int> out;
    for (const auto& p : presets) out.push_back(p.id.bytes[15]);
    return out;
}

TEST(GlobalPreset, Resolve) {
    const std::pair<std::vector<int>, std::vector<int>> cases[] = {
        {{}, {}},
        {{3, 3}, {3}},              // one preset named twice
        {{1, 2}, {1}},              // two presets of one service: the first wins
        {{2, 3, 1}, {2, 3}},        // member order kept
        {{99, 3, 98}, {3}},         // unknown identifiers skipped
        {{1, 5}, {1, 5}},           // services compared exactly
        {{4, 3, 2}, {4, 3}},
    };
    for (const auto& [members, expected] : cases) EXPECT_EQ(ids(global(members).resolve(library)), expected);
}

TEST(GlobalPreset, Member) {
    EXPECT_EQ(global({}).member("Wi-Fi", library), std::nullopt);
    EXPECT_EQ(global({}).member("Ethernet", library), std::nullopt);
    EXPECT_EQ(global({2, 1, 3}).member("Wi-Fi", library), library[1]);
    EXPECT_EQ(global({2, 1, 3}).member("Ethernet", library), library[2]);
    EXPECT_EQ(global({2, 1, 3}).member("wi-fi", library), std::nullopt);
    EXPECT_EQ(global({99}).member("Wi-Fi", library), std::nullopt);
}

TEST(GlobalPreset, SetMember) {
    struct Case {
        const char* label;
        std::vector<int> members;
        std::optional<int> preset;  // index + 1 into the library
        const char* service;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"replace both presets of a service", {1, 3, 2}, 4, "Wi-Fi", {3, 4}},
        {"clear a service", {1, 3, 2}, std::nullopt, "Wi-Fi", {3}},
        {"unknown identifiers stay", {99, 1, 98}, std::nullopt, "Wi-Fi", {99, 98}},
        {"add to an empty set", {}, 3, "Ethernet", {3}},
        {"other services untouched", {1, 3}, 5, "wi-fi", {1, 3, 5}},
        {"same preset again moves it last", {3, 1}, 3, "Ethernet", {1, 3}},
    };
    for (const auto& c : cases) {
        GlobalPreset g = global(c.members);
        std::optional<NetworkPreset> preset;
        if (c.preset) preset = library[static_cast<size_t>(*c.preset - 1)];
        g.setMember(preset, c.service, library);
        EXPECT_EQ(g.members, global(c.expected).members) << c.label;
    }
}

TEST(GlobalPreset, SetMemberThenMember) {
    GlobalPreset g = global({1, 2});
    EXPECT_EQ(g.member("Wi-Fi", library), library[0]);
    g.setMember(library[3], "Wi-Fi", library);
    EXPECT_EQ(g.members, global({4}).members);
    EXPECT_EQ(g.member("Wi-Fi", library), library[3]);
}

TEST(GlobalPreset, JsonOptionalKeys) {
    GlobalPreset g = global({1, 3});
    nlohmann::json written = g;
    EXPECT_EQ(written, nlohmann::json::parse(R"({"id": "00000000-0000-4000-8000-000000000064", "name": "Show",
      "members": ["00000000-0000-4000-8000-000000000001", "00000000-0000-4000-8000-000000000003"]})"));

    g.pingGroup = uuid(0xAB);
    g.internetService = "Wi-Fi";
    written = g;
    EXPECT_EQ(written["pingGroup"], "00000000-0000-4000-8000-0000000000AB");
    EXPECT_EQ(written["internetService"], "Wi-Fi");
    EXPECT_EQ(JsonRead::decode<GlobalPreset>(written).value(), g);

    auto nulls = written;
    nulls["pingGroup"] = nullptr;
    nulls["internetService"] = nullptr;
    const auto decoded = JsonRead::decode<GlobalPreset>(nulls);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded.value().pingGroup, std::nullopt);
    EXPECT_EQ(decoded.value().internetService, std::nullopt);
}

TEST(GlobalPreset, JsonFailures) {
    const std::string base = nlohmann::json(global({1})).dump();
    JsonCases::expectRequired<GlobalPreset>(base.c_str(), {"id", "name", "members"});
    JsonCases::expectReadings<GlobalPreset>(base.c_str(), {
        {"members as text", "members", "x", false},
        {"member not a UUID", "members", {"nope"}, false},
        {"member null", "members", {nullptr}, false},
        {"empty members", "members", nlohmann::json::array(), true},
        {"ping group not a UUID", "pingGroup", "nope", false},
        {"ping group as number", "pingGroup", 7, false},
        {"internet service as Boolean", "internetService", true, false},
        {"lower-case ping group", "pingGroup", "00000000-0000-4000-8000-0000000000ab", true},
    });
    auto lower = nlohmann::json::parse(base);
    lower["members"] = {"00000000-0000-4000-8000-0000000000ab"};
    EXPECT_EQ(JsonRead::decode<GlobalPreset>(lower).value().members, std::vector<Uuid>{uuid(0xAB)});
}

}  // namespace
