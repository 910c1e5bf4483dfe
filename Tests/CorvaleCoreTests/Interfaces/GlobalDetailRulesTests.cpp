#include <gtest/gtest.h>

#include "Interfaces/GlobalDetailRules.h"
#include "Support/PresetBuilders.h"
#include "Support/ServiceBuilders.h"

using namespace GlobalDetailRules;
using TestPresets::manual;
using TestPresets::uuid;
using TestServices::service;
using K = LinkState::Kind;

namespace {

NetworkPreset named(NetworkPreset preset, std::string name) {
    preset.name = std::move(name);
    return preset;
}

std::vector<std::string> names(const std::vector<ServiceInfo>& services) {
    std::vector<std::string> out;
    for (const auto& s : services) out.push_back(s.name);
    return out;
}

std::vector<std::string> members(const GlobalPreset& g) {
    std::vector<std::string> out;
    for (const auto& id : g.members) out.push_back(id.string().substr(34));  // the last byte, in hex
    return out;
}

}  // namespace

TEST(GlobalDetailRules, ApplyLabelAndEnableMatrix) {
    EXPECT_EQ(applyLabel(0), "Apply");
    EXPECT_EQ(applyLabel(1), "Apply");
    EXPECT_EQ(applyLabel(2), "Apply to 2 Interfaces");
    EXPECT_EQ(applyLabel(3), "Apply to 3 Interfaces");

    const struct {
        std::size_t members;
        bool internet, errors, busy, enabled, problems;
    } cases[] = {
        {0, false, false, false, false, false},  // a new global preset
        {0, true, false, false, true, false},    // only an internet service chosen
        {0, true, false, true, false, false},    // busy
        {1, false, false, false, true, false},
        {2, false, true, false, false, true},    // a member has errors
        {0, true, true, false, false, false},    // errors of no member are not listed
        {3, true, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.members << c.internet << c.errors << c.busy);
        EXPECT_EQ(applyEnabled(c.members, c.internet, c.errors, c.busy), c.enabled);
        EXPECT_EQ(showsProblems(c.members, c.errors), c.problems);
    }
}

TEST(GlobalDetailRules, DeletedMembersAreNotCountedNorValidated) {
    const std::vector<NetworkPreset> presets{named(manual("Ethernet", "10.0.0.5", "255.0.0.0", "", {}, 1), "Studio"),
                                             named(manual("Wi-Fi", "300.1.1.1", "255.0.0.0", "", {}, 2), "Broken")};
    GlobalPreset global{uuid(9), "Show", {uuid(1), uuid(7)}, std::nullopt, std::nullopt};
    EXPECT_EQ(global.resolve(presets).size(), 1u);
    EXPECT_TRUE(errors(global, presets, {"Ethernet", "Wi-Fi"}).empty());
    global.members.push_back(uuid(2));
    const auto found = errors(global, presets, {"Ethernet", "Wi-Fi"});
    ASSERT_FALSE(found.empty());
    EXPECT_NE(found.front().find("isn't a valid IPv4 address"), std::string::npos) << found.front();
    EXPECT_EQ(title(global), "Show");
    EXPECT_EQ(title(GlobalPreset{}), "Untitled");
}

TEST(GlobalDetailRules, ListedInterfaces) {
    const std::vector<ServiceInfo> services{
        service("Hidden", "en3", K::connected),        service("Off", "en4", K::disabled),
        service("Unplugged", "en5", K::adapterMissing), service("Ethernet", "en0", K::connected),
        service("Hidden member", "en6", K::noLink),    service("Wi-Fi", "en1", K::selfAssigned),
    };
    const std::set<std::string> hidden{"Hidden", "Hidden member", "win:pc:Hidden", "win:pc:Hidden member"};
    const std::vector<NetworkPreset> presets{manual("Hidden member", "10.0.0.1", "/8", "", {}, 1),
                                             manual("win:pc:Hidden member", "10.0.0.2", "/8", "", {}, 2),
                                             manual("Off", "10.0.0.3", "/8", "", {}, 3)};
    const GlobalPreset global{uuid(9), "Show", {uuid(1), uuid(2), uuid(3)}, std::nullopt, std::nullopt};
    // Connected first (model order among equals), then by rank; hidden or disabled only while a member.
    EXPECT_EQ(names(localRows(global, services, hidden, presets)),
              (std::vector<std::string>{"Ethernet", "Wi-Fi", "Hidden member", "Unplugged", "Off"}));
    EXPECT_EQ(names(localRows(GlobalPreset{}, services, hidden, presets)),
              (std::vector<std::string>{"Ethernet", "Wi-Fi", "Unplugged"}));
    const std::vector<std::string> keys{"win:pc:Hidden", "win:pc:LAN", "win:pc:Hidden member"};
    EXPECT_EQ(remoteRows(global, keys, hidden, presets), (std::vector<std::string>{"win:pc:LAN", "win:pc:Hidden member"}));
}

TEST(GlobalDetailRules, PingListEntriesAndButton) {
    EXPECT_EQ(pingListEntry("Stage", 3), "Stage  (3 devices)");
    EXPECT_EQ(pingListEntry("Stage", 1), "Stage  (1 device)");
    EXPECT_EQ(pingListEntry("Empty", 0), "Empty  (0 devices)");
    EXPECT_EQ(pingButton(true, true), PingButton::showInPingPanel);
    EXPECT_EQ(pingButton(true, false), PingButton::showInPingPanel);
    EXPECT_EQ(pingButton(false, false), PingButton::createDeviceList);
    EXPECT_EQ(pingButton(false, true), PingButton::none);
}

TEST(GlobalDetailRules, CheckingARowPrefersActiveThenFirstThenNew) {
    const auto first = named(manual("Ethernet", "10.0.0.1", "/8", "", {}, 1), "First");
    const auto second = named(manual("Ethernet", "10.0.0.2", "/8", "", {}, 2), "Second");
    const auto other = named(manual("Wi-Fi", "10.0.0.3", "/8", "", {}, 3), "Other");
    const std::vector<NetworkPreset> presets{other, first, second};
    EXPECT_EQ(includeCandidate("Ethernet", second, presets), second);  // in force, though not first
    EXPECT_EQ(includeCandidate("Ethernet", std::nullopt, presets), first);
    EXPECT_EQ(includeCandidate("USB", std::nullopt, presets), std::nullopt);

    GlobalPreset global{uuid(9), "", {}, std::nullopt, std::nullopt};
    const NetworkPreset made = newMemberPreset(global, "USB", uuid(4));
    EXPECT_EQ(made.name, "Preset");
    EXPECT_EQ(made.service, "USB");
    EXPECT_EQ(made.mode, NetworkPreset::Mode::manual);
    EXPECT_EQ(made.ip, "192.168.1.100");
    EXPECT_EQ(made.subnet, "255.255.255.0");
    EXPECT_EQ(made.router, "");
    EXPECT_TRUE(made.dns.empty());
    global.name = "Show Day";
    EXPECT_EQ(newMemberPreset(global, "USB", uuid(4)).name, "Show Day");
}

TEST(GlobalDetailRules, ChoosingAndUncheckingRewriteOnlyThatInterface) {
    const std::vector<NetworkPreset> presets{
        manual("Ethernet", "10.0.0.1", "/8", "", {}, 1), manual("Wi-Fi", "10.0.0.2", "/8", "", {}, 2),
        manual("Ethernet", "10.0.0.3", "/8", "", {}, 3), manual("USB", "10.0.0.4", "/8", "", {}, 4),
        manual("Ethernet", "10.0.0.5", "/8", "", {}, 5)};
    // Two identifiers of Ethernet (a stale repeat too), the others in between.
    const GlobalPreset global{uuid(9), "Show", {uuid(1), uuid(2), uuid(3), uuid(4), uuid(1)}, std::nullopt, std::nullopt};
    const struct {
        const char* what;
        std::optional<Uuid> chosen;
        std::string key;
        std::vector<std::string> expected;
    } cases[] = {
        {"unchecking removes every identifier of the interface", std::nullopt, "Ethernet", {"02", "04"}},
        {"a choice goes last", uuid(5), "Ethernet", {"02", "04", "05"}},
        {"another interface keeps the rest in order", uuid(4), "USB", {"01", "02", "03", "01", "04"}},
        {"an identifier the library lacks clears the interface", uuid(77), "Wi-Fi", {"01", "03", "04", "01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GlobalPreset changed = withMember(global, c.chosen, c.key, presets);
        EXPECT_EQ(members(changed), c.expected);
        EXPECT_EQ(changed.name, global.name);
    }
}

TEST(GlobalDetailRules, MemberRowFaces) {
    const auto preset = named(manual("Ethernet", "10.1.1.10", "255.255.0.0", "10.1.1.1", {}, 1), "Show LAN");
    EXPECT_EQ(pickerEntry(preset), "Show LAN  \u2014  10.1.1.10/16 \u00B7 gw 10.1.1.1");
    EXPECT_EQ(badge(true, false), Badge::applied);
    EXPECT_EQ(badge(false, true), Badge::none);
    EXPECT_EQ(badge(false, false), Badge::invalid);

    const std::vector<GlobalPreset> one{{uuid(8), "A", {uuid(1)}, std::nullopt, std::nullopt},
                                        {uuid(9), "B", {uuid(2)}, std::nullopt, std::nullopt}};
    EXPECT_FALSE(sharedWithOthers(uuid(1), one));
    auto two = one;
    two[1].members.push_back(uuid(1));
    EXPECT_TRUE(sharedWithOthers(uuid(1), two));

    auto adapter = [](bool up, bool dhcp, std::vector<std::string> addresses) {
        WindowsRelay::Adapter a;
        a.name = "LAN";
        a.up = up;
        a.dhcp = dhcp;
        a.addresses = std::move(addresses);
        return std::optional<WindowsRelay::Adapter>(a);
    };
    const struct {
        std::optional<WindowsRelay::Adapter> adapter;
        RemoteMark mark;
        std::string subtitle;
    } cases[] = {
        {std::nullopt, RemoteMark::none, "Not answering"},
        {adapter(false, true, {"10.0.0.2/24"}), RemoteMark::grey, "No link"},
        {adapter(true, true, {"169.254.7.1/16"}), RemoteMark::orange, "169.254.7.1 \u00B7 DHCP"},
        {adapter(true, false, {"10.0.0.2/24"}), RemoteMark::green, "10.0.0.2 \u00B7 Manual"},
        {adapter(true, true, {}), RemoteMark::yellow, "DHCP"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(remoteMark(c.adapter), c.mark) << c.subtitle;
        EXPECT_EQ(remoteSubtitle(c.adapter), c.subtitle);
    }
}
