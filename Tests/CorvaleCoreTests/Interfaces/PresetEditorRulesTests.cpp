#include <gtest/gtest.h>

#include "Interfaces/PresetEditorRules.h"
#include "Support/PresetBuilders.h"

using namespace PresetEditorRules;

TEST(PresetEditorRules, FieldMarksAndMaskHint) {
    struct Case {
        Field field;
        const char* text;
        bool valid;
        bool markShown;
    };
    const Case cases[] = {
        {Field::ip, "", false, false},        // invalid, but no mark until something is typed
        {Field::ip, "1", false, true},
        {Field::ip, "10.0.0.1", true, true},
        {Field::router, "", true, false},
        {Field::router, " ", false, true},    // only no characters at all counts as no router
        {Field::router, "10.0.0.1", true, true},
        {Field::subnet, "255.255.0.255", false, true},
        {Field::subnet, "33", false, true},
        {Field::subnet, " 255.255.255.0 ", true, true},
        {Field::subnet, "/24", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(valid(c.field, c.text), c.valid) << c.text;
        EXPECT_EQ(markShown(c.text), c.markShown) << c.text;
    }

    struct Hint {
        const char* subnet;
        std::optional<std::string> hint;
    };
    const Hint hints[] = {
        {"255.255.255.0", "/24"},
        {" 255.255.255.0 ", "/24"},
        {"0.0.0.0", "/0"},
        {"255.255.255.255", "/32"},
        {"24", "= 255.255.255.0"},
        {"/24", "= 255.255.255.0"},
        {"0", "= 0.0.0.0"},
        {"/255.255.255.0", "= 255.255.255.0"},
        {"33", std::nullopt},
        {"255.255.0.255", std::nullopt},
    };
    for (const auto& c : hints) EXPECT_EQ(maskHint(c.subnet), c.hint) << c.subnet;
}

TEST(PresetEditorRules, DnsTextRoundTrip) {
    for (const char* typed : {"8.8.8.8,1.1.1.1", "8.8.8.8 1.1.1.1", "8.8.8.8, 1.1.1.1"})
        EXPECT_EQ(parseDNSList(typed), (std::vector<std::string>{"8.8.8.8", "1.1.1.1"})) << typed;
    EXPECT_TRUE(parseDNSList(" , ,, ").empty());
    EXPECT_EQ(parseDNSList("dns.local"), std::vector<std::string>{"dns.local"});
    EXPECT_EQ(dnsText({"8.8.8.8", "1.1.1.1"}), "8.8.8.8, 1.1.1.1");
    EXPECT_EQ(dnsText({}), "");
    EXPECT_EQ(dnsPrompt(NetworkPreset::Mode::dhcp), "From DHCP");
    EXPECT_EQ(dnsPrompt(NetworkPreset::Mode::manual), "Optional, e.g. 8.8.8.8, 1.1.1.1");
}

TEST(PresetEditorRules, ApplyButtonAndMessages) {
    struct Case {
        const char* label;
        bool valid, busy, canApply, remote;
        bool enabled;
        const char* help;
    };
    const Case cases[] = {
        {"ready", true, false, true, false, true, "Apply this preset"},
        {"VLAN not created yet", true, false, false, false, false, "Create the VLAN first"},
        {"PC not answering", true, false, false, true, false, "The PC isn't answering"},
        {"invalid but its interface exists", false, false, true, false, false, "Apply this preset"},
        {"another change runs", true, true, true, false, false, "Apply this preset"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(applyEnabled(c.valid, c.busy, c.canApply), c.enabled) << c.label;
        EXPECT_EQ(applyHelp(c.canApply, c.remote), c.help) << c.label;
    }

    // Errors are marked as errors, in the validator's order; a router outside the subnet is a warning.
    NetworkPreset broken = TestPresets::manual("Ethernet", "10.0.0", "33", "x", {"y"});
    const auto errors = broken.errors();
    ASSERT_GE(errors.size(), 3u);
    std::vector<Message> expected;
    for (const auto& text : errors) expected.push_back({text, true});
    EXPECT_EQ(messages(broken), expected);
    const NetworkPreset outside = TestPresets::manual("Ethernet", "10.0.0.5", "255.255.255.0", "10.9.0.1");
    EXPECT_EQ(messages(outside), (std::vector<Message>{{"Router 10.9.0.1 is outside 10.0.0.5/24.", false}}));
}

TEST(PresetEditorRules, StrandedTexts) {
    EXPECT_EQ(strandedDetail(1, {"A"}), "1 preset \u00B7 A");
    EXPECT_EQ(strandedDetail(3, {"A", "B", "C"}), "3 presets \u00B7 A, B, C");
    EXPECT_EQ(strandedFooter(false, "Ethernet"),
              "These belong to an interface name that isn't on this Mac any more \u2014 usually because it was "
              "renamed. If \u201CEthernet\u201D is that interface, move them here. Renames are followed automatically "
              "from now on.");
    EXPECT_NE(strandedFooter(true, "LAN on Desk PC").find("on this PC any more"), std::string::npos);
    EXPECT_NE(strandedFooter(true, "LAN on Desk PC").find("\u201CLAN on Desk PC\u201D"), std::string::npos);
}
