#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Foundation/JsonRead.h"
#include "Support/PresetBuilders.h"
#include "Interfaces/VLAN.h"

namespace VLANTests {

using TestPresets::uuid;

namespace {

const std::string tool = "/usr/sbin/networksetup";

std::string record(const char* name, const char* parent, const char* device, const char* tag) {
    return std::string("VLAN User Defined Name: ") + name + "\nParent Device: " + parent +
           "\nDevice (\"Hardware\" Port): " + device + "\nTag: " + tag + "\n";
}

TEST(VLAN, ParseList) {
    const std::string stage = record("Stage", "en7", "vlan0", "10");
    const std::string light = record("Lighting", "en7", "vlan1", "20");
    struct Case {
        const char* label;
        std::string output;
        std::vector<VLANInfo> expected;
    };
    const Case cases[] = {
        {"empty listing", "", {}},
        {"nothing configured", "There are no VLANs currently configured on this system.\n", {}},
        {"two records", stage + "\n" + light + "\n",
         {{"Stage", "en7", "vlan0", 10}, {"Lighting", "en7", "vlan1", 20}}},
        {"last record without a closing blank line", stage + "\n" + light.substr(0, light.size() - 1),
         {{"Stage", "en7", "vlan0", 10}, {"Lighting", "en7", "vlan1", 20}}},
        {"record without a tag is dropped, neighbours stay",
         stage + "\nVLAN User Defined Name: X\nParent Device: en8\nDevice (\"Hardware\" Port): vlan5\n\n" + light,
         {{"Stage", "en7", "vlan0", 10}, {"Lighting", "en7", "vlan1", 20}}},
        {"tag that is no integer", stage + "\n" + record("Bad", "en8", "vlan2", "abc") + "\n" + light,
         {{"Stage", "en7", "vlan0", 10}, {"Lighting", "en7", "vlan1", 20}}},
        {"records not separated merge", stage + light, {{"Lighting", "en7", "vlan1", 20}}},
        {"signed tag", record("A", "en7", "vlan0", "+12"), {{"A", "en7", "vlan0", 12}}},
        {"no range applied", record("A", "en7", "vlan0", "5000"), {{"A", "en7", "vlan0", 5000}}},
        {"negative tag", record("A", "en7", "vlan0", "-3"), {{"A", "en7", "vlan0", -3}}},
        {"tag with sign and blank", record("A", "en7", "vlan0", "+ 1"), {}},
        {"tag beyond 64 bits", record("A", "en7", "vlan0", "9223372036854775808"), {}},
        {"blanks around lines and values",
         "  VLAN User Defined Name:   My VLAN \t\n\tParent Device: en7\nDevice (\"Hardware\" Port): vlan0\n"
         "Tag: \u00A07\u00A0\n",
         {{"My VLAN", "en7", "vlan0", 7}}},
        {"value holding the separator",
         "  VLAN User Defined Name: a: b  \nParent Device: en7\nDevice (\"Hardware\" Port): vlan0\nTag: 1\n",
         {{"a: b", "en7", "vlan0", 1}}},
        {"keys match exactly",
         "VLAN user defined name: A\nParent Device: en7\nDevice (Hardware Port): vlan0\nTag: 1\n", {}},
        {"a blank-only line closes a record", stage + " \t \n" + light,
         {{"Stage", "en7", "vlan0", 10}, {"Lighting", "en7", "vlan1", 20}}},
    };
    for (const auto& c : cases) EXPECT_EQ(VLAN::parseList(c.output), c.expected) << c.label;
}

TEST(VLAN, ParseCapableDevices) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Adapter (en7)", {"en7"}},
        {"en8", {"en8"}},
        {"Adapter (en7) (x)", {}},
        {"Adapter (EN7)", {}},
        {"  Thunderbolt Ethernet Slot 1 (en5)  \n\nUSB 10/100/1000 LAN (en9)\n", {"en5", "en9"}},
        // The device first, the port in parentheses.
        {"en0 (Ethernet)", {"en0"}},
        {"en0 (Thunderbolt Bridge)\nen7 (USB LAN)\n", {"en0", "en7"}},
        {"Ethernet (Built-in)", {}},
        {"en0\t(Ethernet 1)", {"en0"}},
        {"en7 (en8)", {"en8"}},
        {"Adapter ) (en7", {}},
        {"(en7", {}},
        {"en", {}},
        {"7", {}},
        {"en7x", {}},
        {"en8 extra", {}},
        {"en7\nen7", {"en7", "en7"}},
        {"", {}},
    };
    for (const auto& [output, expected] : cases) EXPECT_EQ(VLAN::parseCapableDevices(output), expected) << output;
}

TEST(VLAN, TagRange) {
    EXPECT_TRUE(VLAN::tagRange.contains(1));
    EXPECT_TRUE(VLAN::tagRange.contains(4094));
    EXPECT_FALSE(VLAN::tagRange.contains(0));
    EXPECT_FALSE(VLAN::tagRange.contains(4095));
}

const std::vector<VLANInfo> existing = {{"Stage", "en7", "vlan0", 10}, {"Lighting", "en8", "vlan1", 20}};
const std::vector<std::string> services = {"Wi-Fi", "LAN", "Stage", "Lighting", "B\u00FChne"};

const char* const nameMessage = "Give the VLAN a name.";
const char* const tagMessage = "Tag must be a number from 1 to 4094.";

TEST(VLAN, Validate) {
    struct Case {
        const char* name;
        const char* tag;
        const char* parent;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"   ", "12", "en7", {nameMessage}},
        {"Video", "4094", "en7", {}},
        {"Video", "1", "en7", {}},
        {"Video", "0", "en7", {tagMessage}},
        {"Video", "4095", "en7", {tagMessage}},
        {"Video", "", "en7", {tagMessage}},
        {"Video", "  ", "en7", {tagMessage}},
        {"Video", "1.5", "en7", {tagMessage}},
        {"Video", "0x10", "en7", {tagMessage}},
        {"Video", "-3", "en7", {tagMessage}},
        {"Video", "+-3", "en7", {tagMessage}},
        {"Video", "1 0", "en7", {tagMessage}},
        {"Video", "99999999999999999999", "en7", {tagMessage}},
        {"Video", "12\n", "en7", {tagMessage}},  // line breaks are not trimmed
        {"", "10", "en7", {nameMessage, "This port already has a VLAN with tag 10."}},
        {"", "x", "en7", {nameMessage, tagMessage}},
        {"lan", "12", "en7", {"An interface named \u201Clan\u201D already exists."}},
        {"  Wi-Fi\t", "12", "en7", {"An interface named \u201CWi-Fi\u201D already exists."}},
        {"B\u00DCHNE", "12", "en7", {"An interface named \u201CB\u00DCHNE\u201D already exists."}},
        {"Bu\u0308hne", "12", "en7", {"An interface named \u201CBu\u0308hne\u201D already exists."}},
        {"stage", " 010 ", "en7",
         {"An interface named \u201Cstage\u201D already exists.", "This port already has a VLAN with tag 10."}},
        {"Video", "+07", "en7", {}},
        {"Video", "+20", "en8", {"This port already has a VLAN with tag 20."}},
        {"Video", "10", "en8", {}},
        {"Video", "10", "EN7", {}},
        {"Video", "\u00A010\t", "en7", {"This port already has a VLAN with tag 10."}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VLAN::validate(c.name, c.tag, c.parent, existing, services), c.expected)
            << c.name << " / " << c.tag << " / " << c.parent;
}

TEST(VLAN, ValidatePortMessageWritesPlainDecimal) {
    const std::vector<VLANInfo> seven = {{"A", "en7", "vlan0", 7}};
    EXPECT_EQ(VLAN::validate("B", "+07", "en7", seven, {}),
              std::vector<std::string>{"This port already has a VLAN with tag 7."});
}

TEST(VLAN, ValidatePlan) {
    const std::vector<PlannedVLAN> plans = {
        {uuid(1), "Audio", 30, std::string("en7")},
        {uuid(2), "Spare", 40, std::nullopt},
    };
    struct Case {
        const char* label;
        const char* name;
        const char* tag;
        std::optional<std::string> parent;
        std::optional<Uuid> excluding;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"another plan's tag on the same port", "New", "30", "en7", std::nullopt,
         {"This port already has a VLAN with tag 30."}},
        {"another plan's name", "audio", "31", "en7", std::nullopt,
         {"An interface named \u201Caudio\u201D already exists."}},
        {"a plan without adapter still holds its name", "SPARE", "41", "en9", std::nullopt,
         {"An interface named \u201CSPARE\u201D already exists."}},
        {"a plan without adapter has no port", "New", "40", "", std::nullopt, {}},
        {"new plan without adapter is never refused for its tag", "New", "10", std::nullopt, std::nullopt, {}},
        {"an existing VLAN's tag", "New", "10", "en7", std::nullopt, {"This port already has a VLAN with tag 10."}},
        {"an existing service's name", "wi-fi", "50", std::nullopt, std::nullopt,
         {"An interface named \u201Cwi-fi\u201D already exists."}},
        {"the edited plan keeps its own name and tag", "Audio", "30", "en7", uuid(1), {}},
        {"excluding one plan still checks the others", "Spare", "30", "en7", uuid(1),
         {"An interface named \u201CSpare\u201D already exists."}},
        {"bad tag", "New", "4095", "en7", std::nullopt, {tagMessage}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VLAN::validatePlan(c.name, c.tag, c.parent, c.excluding, plans, existing, services), c.expected)
            << c.label;
}

TEST(VLAN, ValidateEdit) {
    const VLANInfo& stage = existing[0];
    struct Case {
        const char* label;
        VLANInfo edited;
        const char* name;
        const char* tag;
        const char* parent;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"unchanged", stage, "Stage", "10", "en7", {}},
        {"case change only", stage, "STAGE", "10", "en7", {}},
        {"another service's name", stage, "Lighting", "10", "en7",
         {"An interface named \u201CLighting\u201D already exists."}},
        {"another VLAN's tag on its port", stage, "Stage", "20", "en8", {"This port already has a VLAN with tag 20."}},
        {"moved to a free port", stage, "Stage", "10", "en8", {}},
        {"a record differing in one field is kept", {"Stage", "en7", "vlan9", 10}, "Stage", "10", "en7",
         {"This port already has a VLAN with tag 10."}},
        {"bad tag", stage, "Stage", "0", "en7", {tagMessage}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VLAN::validateEdit(c.edited, c.name, c.tag, c.parent, existing, services), c.expected) << c.label;
}

TEST(VLAN, Commands) {
    EXPECT_EQ(VLAN::createCommands("  Stage  ", "en7", 10),
              (std::vector<CommandLine>{{tool, "-createVLAN", "Stage", "en7", "10"}}));
    EXPECT_EQ(VLAN::createCommands("Stage\n", "en7", 10),
              (std::vector<CommandLine>{{tool, "-createVLAN", "Stage\n", "en7", "10"}}));
    const VLANInfo listed{" Old ", "en7", "vlan0", 7};
    EXPECT_EQ(VLAN::deleteCommands(listed), (std::vector<CommandLine>{{tool, "-deleteVLAN", " Old ", "en7", "7"}}));
    EXPECT_EQ(VLAN::recreateCommands(listed, "\tNew ", "en8", 4094, std::nullopt),
              (std::vector<CommandLine>{{tool, "-deleteVLAN", " Old ", "en7", "7"},
                                        {tool, "-createVLAN", "New", "en8", "4094"}}));

    const NetworkPreset restore = TestPresets::manual(" Old ", "10.0.0.5", "/24", "10.0.0.1", {"10.0.0.1"});
    EXPECT_EQ(VLAN::recreateCommands(listed, " New ", "en8", 12, restore),
              (std::vector<CommandLine>{{tool, "-deleteVLAN", " Old ", "en7", "7"},
                                        {tool, "-createVLAN", "New", "en8", "12"},
                                        {tool, "-setmanual", "New", "10.0.0.5", "255.255.255.0", "10.0.0.1"},
                                        {tool, "-setdnsservers", "New", "10.0.0.1"}}));
}

TEST(VLAN, PlannedVLANJson) {
    const PlannedVLAN withParent{uuid(9), "Stage", 10, std::string("en7")};
    const PlannedVLAN withoutParent{uuid(9), "Stage", 10, std::nullopt};
    EXPECT_EQ(nlohmann::json(withParent), nlohmann::json::parse(R"({"id": "00000000-0000-4000-8000-000000000009",
      "name": "Stage", "tag": 10, "parentDevice": "en7"})"));
    EXPECT_EQ(nlohmann::json(withoutParent), nlohmann::json::parse(R"({"id": "00000000-0000-4000-8000-000000000009",
      "name": "Stage", "tag": 10})"));
    EXPECT_EQ(JsonRead::decode<PlannedVLAN>(nlohmann::json(withParent)).value(), withParent);

    const std::pair<const char*, std::optional<PlannedVLAN>> cases[] = {
        {R"({"id": "00000000-0000-4000-8000-000000000009", "name": "Stage", "tag": 10, "parentDevice": null})",
         withoutParent},
        {R"({"id": "00000000-0000-4000-8000-000000000009", "name": "Stage", "tag": 10, "x": 1})", withoutParent},
        {R"({"id": "00000000-0000-4000-8000-000000000009", "name": "Stage", "tag": 12.5})", std::nullopt},
        {R"({"id": "00000000-0000-4000-8000-000000000009", "name": "Stage", "tag": 12.0})", std::nullopt},
        {R"({"id": "00000000-0000-4000-8000-000000000009", "name": "Stage", "tag": "10"})", std::nullopt},
        {R"({"id": "00000000-0000-4000-8000-000000000009", "name": "Stage", "tag": 18446744073709551615})",
         std::nullopt},
        {R"({"id": "00000000-0000-4000-8000-000000000009", "name": "Stage", "tag": -9223372036854775808})",
         PlannedVLAN{uuid(9), "Stage", INT64_MIN, std::nullopt}},
        {R"({"id": "00000000-0000-4000-8000-000000000009", "name": "Stage"})", std::nullopt},
        {R"({"id": "00000000-0000-4000-8000-000000000009", "name": "Stage", "tag": null})", std::nullopt},
        {R"({"id": "00000000-0000-4000-8000-000000000009", "name": "Stage", "tag": 1, "parentDevice": 7})",
         std::nullopt},
        {R"({"name": "Stage", "tag": 1})", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const auto decoded = JsonRead::decode<PlannedVLAN>(nlohmann::json::parse(text));
        ASSERT_EQ(decoded.ok(), expected.has_value()) << text << " " << decoded.error();
        if (expected) {
            EXPECT_EQ(decoded.value(), *expected) << text;
        }
    }
}

}  // namespace

}  // namespace VLANTests
