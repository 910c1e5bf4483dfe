// The NETGEAR screen's rules: sidebar dots and rows, the found list, the detail's content, title, identity
// line and PoE draw, the ports toward this Mac, the confirmations, the port tile's texts and menu, the
// sign-in form, and the VLAN editor's draft, changes and summaries.
#include <gtest/gtest.h>

#include <clocale>

#include "Interfaces/ServiceInfo.h"
#include "Switches/NetgearRules.h"

namespace NetgearRulesTests {

namespace {

using namespace NetgearRules;
using Kind = State::Kind;

const Uuid idA = *Uuid::parse("6F1D3C55-0B0A-4F8E-9E49-6C4C1E9A3B10");

Switch sw(std::string host, std::optional<std::string> name = std::nullopt, std::optional<std::string> mac = std::nullopt) {
    return {idA, std::move(host), std::move(mac), std::move(name)};
}

Live liveWith(std::optional<std::string> model, std::optional<std::string> firmware = std::nullopt,
              std::optional<std::string> serial = std::nullopt) {
    Live live;
    Netgear::DeviceInfo info;
    info.model = std::move(model);
    info.firmware = std::move(firmware);
    info.serial = std::move(serial);
    live.info = info;
    return live;
}

TEST(NetgearRules, SidebarDotsRowsAndTheAddField) {
    EXPECT_EQ(dot(std::nullopt), Dot::faint);
    EXPECT_EQ(dot(State{}), Dot::faint);  // idle
    EXPECT_EQ(dot(State::loading()), Dot::yellow);
    EXPECT_EQ(dot(State::ready()), Dot::green);
    EXPECT_EQ(dot(State::needsLogin()), Dot::orange);
    EXPECT_EQ(dot(State::needsLogin("Invalid user name or password")), Dot::orange);
    EXPECT_EQ(dot(State::failed("No answer")), Dot::red);

    EXPECT_EQ(rowTitle(sw("10.0.0.5")), "10.0.0.5");
    EXPECT_EQ(rowTitle(sw("10.0.0.5", "Stage rack")), "Stage rack");
    EXPECT_EQ(rowSubtitle(sw("10.0.0.5"), nullptr), "10.0.0.5");
    const Live unknownModel = liveWith(std::nullopt);
    EXPECT_EQ(rowSubtitle(sw("10.0.0.5"), &unknownModel), "10.0.0.5");
    const Live known = liveWith("M4250-26G4F-PoE+");
    EXPECT_EQ(rowSubtitle(sw("10.0.0.5"), &known), "M4250-26G4F-PoE+ \u00B7 10.0.0.5");

    EXPECT_EQ(typedHost(" \t10.0.0.5 "), "10.0.0.5");
    EXPECT_EQ(typedHost("10.0.0"), std::nullopt);
    EXPECT_EQ(typedHost(""), std::nullopt);
    EXPECT_EQ(typedHost("10.0.0.5\n"), std::nullopt);  // line breaks are not trimmed
}

TEST(NetgearRules, FoundSwitchesLeaveOutSavedHostsAndGoInCodePointOrder) {
    const std::map<std::string, std::string> discovered = {
        {"m4300 stage", "10.0.0.7"},
        {"M4250 Rack", "10.0.0.5"},       // saved
        {"M4350 FOH", "10.0.0.8"},
        {"M4250 \uFFFD", "10.0.0.9"},     // above U+E000 …
        {"M4250 \U0001F3A4", "10.0.0.10"},  // … comes before an astral character
        {"M4250 e\u0301", "10.0.0.11"},   // decomposed é sorts as é (U+00E9)
        {"M4250 f", "10.0.0.12"},
    };
    const auto list = found(discovered, {sw("10.0.0.5")});
    std::vector<std::string> names;
    for (const auto& [name, host] : list) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"M4250 f", "M4250 e\u0301", "M4250 \uFFFD", "M4250 \U0001F3A4", "M4350 FOH",
                                               "m4300 stage"}));
    EXPECT_EQ(list.front().second, "10.0.0.12");
    // Every found switch saved: nothing is left.
    EXPECT_TRUE(found({{"M4250 Rack", "10.0.0.5"}}, {sw("10.0.0.5")}).empty());
    // Hosts compare as text.
    EXPECT_EQ(found({{"M4250 Rack", "10.0.0.05"}}, {sw("10.0.0.5")}).size(), 1u);
}

TEST(NetgearRules, TheDetailShowsTheFormTheSwitchThePromptOrTheIntroduction) {
    const Switch record = sw("10.0.0.5");
    struct Case {
        const char* what;
        const Switch* selected;
        bool anySaved;
        std::optional<State> state;
        std::optional<bool> hasLogin;
        Content expected;
    };
    const Case cases[] = {
        {"nothing saved", nullptr, false, std::nullopt, std::nullopt, Content::introduction},
        {"nothing selected", nullptr, true, std::nullopt, std::nullopt, Content::selectPrompt},
        {"no state, no login", &record, true, std::nullopt, false, Content::loginForm},
        {"no state, a login", &record, true, std::nullopt, true, Content::switchDetail},
        {"needs a login though one is saved", &record, true, State::needsLogin("Session expired"), true, Content::loginForm},
        {"failed", &record, true, State::failed("x"), false, Content::switchDetail},
        {"idle", &record, true, State{}, false, Content::switchDetail},
        {"loading", &record, true, State::loading(), true, Content::switchDetail},
    };
    for (const auto& c : cases) EXPECT_EQ(content(c.selected, c.anySaved, c.state, c.hasLogin), c.expected) << c.what;
}

TEST(NetgearRules, TitleIdentityLinePoEDrawAndDevices) {
    EXPECT_EQ(title(sw("10.0.0.5"), nullptr), "10.0.0.5");
    const Live full = liveWith("M4250-26G4F-PoE+", "13.0.5.24", "6LP1234");
    EXPECT_EQ(title(sw("10.0.0.5"), &full), "M4250-26G4F-PoE+");
    EXPECT_EQ(title(sw("10.0.0.5", "Stage rack"), &full), "Stage rack");
    EXPECT_EQ(identityLine(sw("10.0.0.5", "Stage rack", "0050c2aabbcc"), &full),
              "M4250-26G4F-PoE+ \u00B7 10.0.0.5 \u00B7 00:50:c2:aa:bb:cc \u00B7 fw 13.0.5.24 \u00B7 S/N 6LP1234");
    EXPECT_EQ(identityLine(sw("10.0.0.5", std::nullopt, "0050c2aabbcc"), nullptr), "10.0.0.5 \u00B7 00:50:c2:aa:bb:cc");
    EXPECT_EQ(identityLine(sw("10.0.0.5"), nullptr), "10.0.0.5");

    std::vector<Netgear::Port> ports(3);
    ports[0].poeMilliwatts = 4500;
    ports[1].poeMilliwatts = 3200;
    EXPECT_EQ(poeDraw(ports), "PoE draw 7.7 W");
    ports[0].poeMilliwatts = 0;
    ports[1].poeMilliwatts = 0;
    EXPECT_EQ(poeDraw(ports), std::nullopt);
    EXPECT_EQ(poeDraw({}), std::nullopt);

    const std::vector<Netgear::FDBEntry> fdb = {{"aabbcc000001", 1, 20, true},
                                                {"aabbcc000002", 2, std::nullopt, true},
                                                {"0211223344aa", 7, 1, false},
                                                {"aabbcc000003", 1, 20, true}};
    const auto devices = devicesByPort(fdb);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices.at(1).size(), 2u);
    EXPECT_EQ(devices.at(1)[1].mac, "aabbcc000003");
    EXPECT_FALSE(devices.count(7));  // not learnt: in no tile …
    // … yet it leads to this Mac.
    EXPECT_EQ(portsTowardThisMac({"0211223344aa"}, fdb), (std::set<std::int64_t>{7}));
    EXPECT_TRUE(portsTowardThisMac({}, fdb).empty());
}

TEST(NetgearRules, OwnMACsComeFromEveryServiceThatReportsOne) {
    std::vector<ServiceInfo> services(4);
    services[0].hardware = IfconfigInfo{};
    services[0].hardware->mac = "02:11:22:33:44:AA";
    services[1].enabled = false;
    services[1].hardware = IfconfigInfo{};
    services[1].hardware->mac = "3c:22:fb:00:00:01";
    services[2].hardware = IfconfigInfo{};  // no MAC
    services[2].hardware->mac = "not a mac";
    EXPECT_EQ(ownMACs(services), (std::set<std::string>{"0211223344aa", "3c22fb000001"}));
    EXPECT_TRUE(ownMACs({}).empty());
}

TEST(NetgearRules, EveryConfirmationHasItsTitleMessageAndButton) {
    struct Case {
        Pending pending;
        Alert expected;
    };
    const Case cases[] = {
        {Pending::cycle(idA, 3),
         {"Power-cycle PoE on port 3?", "Whatever is powered from this port will lose power briefly and restart.", "Power-Cycle"}},
        {Pending::poe(idA, 3, true), {"Turn PoE on on port 3?", "The port will start supplying power.", "Turn On"}},
        {Pending::poe(idA, 3, false), {"Turn PoE off on port 3?", "Whatever is powered from this port will shut off.", "Turn Off"}},
        {Pending::portEnabled(idA, 3, true), {"Enable port 3?", "The port will come back up.", "Enable"}},
        {Pending::portEnabled(idA, 3, false),
         {"Disable port 3?",
          "Everything on this port loses its network connection. If it's how this Mac reaches the switch, you'll lose access too.",
          "Disable"}},
        {Pending::reboot(idA),
         {"Reboot this switch?",
          "Everything connected through it drops until it's back up. Unsaved config changes are lost \u2014 Save Config first if "
          "you need them.",
          "Reboot"}},
        {Pending::remove(idA),
         {"Remove this switch from Vantrel?",
          "Its saved login stays in the Keychain (keyed by MAC) so it reconnects if you add it again. Use Forget Login to delete it.",
          "Remove"}},
    };
    for (const auto& c : cases) EXPECT_EQ(alert(c.pending), c.expected) << c.pending.id();
    EXPECT_EQ(Pending::poe(idA, 3, true).id(), Pending::poe(idA, 3, true).id());
    EXPECT_NE(Pending::poe(idA, 3, true).id(), Pending::poe(idA, 3, false).id());
    EXPECT_NE(Pending::cycle(idA, 3).id(), Pending::cycle(idA, 4).id());

    // What a tile asks: a port without flags asks for PoE on and for the port to be disabled.
    Netgear::Port bare;
    bare.id = 3;
    EXPECT_EQ(poeRequest(idA, bare), Pending::poe(idA, 3, true));
    EXPECT_EQ(adminRequest(idA, bare), Pending::portEnabled(idA, 3, false));
    bare.poeEnabled = true;
    bare.adminEnabled = false;
    EXPECT_EQ(poeRequest(idA, bare), Pending::poe(idA, 3, false));
    EXPECT_EQ(adminRequest(idA, bare), Pending::portEnabled(idA, 3, true));
}

TEST(NetgearRules, PortTileTexts) {
    Netgear::Port port;
    port.id = 3;
    // Neither enable flag nor link flag.
    EXPECT_EQ(tileDot(port), TileDot::faint);
    EXPECT_EQ(tileStatus(port), "No link");
    port.adminEnabled = false;
    port.linkUp = true;
    EXPECT_EQ(tileDot(port), TileDot::red);
    EXPECT_EQ(tileStatus(port), "Disabled");
    port.adminEnabled = true;
    EXPECT_EQ(tileDot(port), TileDot::green);
    EXPECT_EQ(tileStatus(port), "Up");
    port.speedCode = 7;
    EXPECT_EQ(tileStatus(port), port.speedLabel().value());

    EXPECT_EQ(lldpLine(port), std::nullopt);
    port.neighbor = Netgear::Neighbor{};
    EXPECT_EQ(lldpLine(port), "LLDP: ?");
    EXPECT_EQ(lldpTooltip(port), "");
    port.neighbor->mgmtIP = "10.0.0.9";
    EXPECT_EQ(lldpTooltip(port), "10.0.0.9");
    port.neighbor->chassisID = "00:50:c2:11:22:33";
    EXPECT_EQ(lldpLine(port), "LLDP: 00:50:c2:11:22:33");
    port.neighbor->name = "sw-b <b>";
    port.neighbor->description = "M4250";
    port.neighbor->portID = "1/0/1";
    EXPECT_EQ(lldpLine(port), "LLDP: sw-b <b>");
    EXPECT_EQ(lldpTooltip(port), "M4250 \u00B7 port 1/0/1 \u00B7 10.0.0.9");

    EXPECT_EQ(vlanLine(port), std::nullopt);
    port.vlans = {1, 20, 30};
    EXPECT_EQ(vlanLine(port), "VLAN 1, 20, 30");
    EXPECT_EQ(devicesTitle(0), std::nullopt);
    EXPECT_EQ(devicesTitle(1), "1 device");
    EXPECT_EQ(devicesTitle(2), "2 devices");
}

TEST(NetgearRules, PoETextAndThePortMenu) {
    setlocale(LC_NUMERIC, "de_DE.UTF-8");  // the watts keep their decimal point
    Netgear::Port port;
    port.id = 3;
    EXPECT_FALSE(port.hasPoE());
    using Entries = std::vector<MenuEntry>;
    EXPECT_EQ(tileMenu(port), (Entries{{"Disable Port\u2026", TileAction::admin, true}, {"VLAN\u2026", TileAction::vlan, true}}));
    port.poeStatusCode = -1;
    EXPECT_FALSE(port.hasPoE());

    port.poeEnabled = false;
    port.poeMilliwatts = 0;
    EXPECT_EQ(poeText(port), "PoE off");
    EXPECT_EQ(tileMenu(port), (Entries{{"Disable Port\u2026", TileAction::admin, true},
                                       {"VLAN\u2026", TileAction::vlan, true},
                                       {"Turn PoE On\u2026", TileAction::poe, true},
                                       {"Power-Cycle PoE\u2026", TileAction::cycle, false}}));
    port.poeEnabled = std::nullopt;
    port.poeStatusCode = 0;
    EXPECT_TRUE(port.hasPoE());
    EXPECT_EQ(tileMenu(port)[2], (MenuEntry{"Turn PoE On\u2026", TileAction::poe, true}));
    EXPECT_TRUE(tileMenu(port)[3].enabled);  // an unknown PoE flag allows power-cycling
    port.poeStatusCode = 99;
    EXPECT_EQ(poeText(port), "PoE on");
    port.poeEnabled = true;
    port.poeStatusCode = 2;
    port.poeMilliwatts = 4500;
    port.poeClassCode = 5;
    EXPECT_EQ(poeText(port), "PoE " + *port.poeStatus() + " \u00B7 4.5 W \u00B7 " + *port.poeClass());
    EXPECT_EQ(poeText(port), "PoE Delivering \u00B7 4.5 W \u00B7 Class 4");
    EXPECT_TRUE(poeDelivering(port));
    port.adminEnabled = false;
    EXPECT_EQ(tileMenu(port), (Entries{{"Enable Port\u2026", TileAction::admin, true},
                                       {"VLAN\u2026", TileAction::vlan, true},
                                       {"Turn PoE Off\u2026", TileAction::poe, true},
                                       {"Power-Cycle PoE\u2026", TileAction::cycle, true}}));
    setlocale(LC_NUMERIC, "C");
}

TEST(NetgearRules, SignInFormTexts) {
    EXPECT_EQ(loginTitle(sw("10.0.0.5")), "Log in to 10.0.0.5");
    EXPECT_EQ(loginTitle(sw("10.0.0.5", "Stage rack")), "Log in to Stage rack");
    EXPECT_EQ(loginHelp(sw("10.0.0.5")),
              "Use an admin account on the switch. The login is saved in your Keychain against this switch's MAC address.");
    EXPECT_EQ(loginHelp(sw("10.0.0.5", std::nullopt, "0050c2aabbcc")),
              "Use an admin account on the switch. The login is saved in your Keychain against this switch's MAC address "
              "(00:50:c2:aa:bb:cc).");
    EXPECT_TRUE(canLogIn("admin", "pw", false));
    EXPECT_TRUE(canLogIn(" ", "pw", false));
    EXPECT_FALSE(canLogIn("", "pw", false));
    EXPECT_FALSE(canLogIn("admin", "", false));
    EXPECT_FALSE(canLogIn("admin", "pw", true));
}

Netgear::PortVLANConfig config(std::string mode, std::optional<std::int64_t> access, std::optional<std::int64_t> native,
                               std::vector<std::string> allowed) {
    Netgear::PortVLANConfig out;
    out.mode = std::move(mode);
    out.accessVlan = access;
    out.nativeVlan = native;
    out.allowed = std::move(allowed);
    return out;
}

TEST(NetgearRules, TheEditorsDraftReadsStrictVLANNumbers) {
    const auto access = config("access", 20, 1, {});
    struct Case {
        const char* typed;
        std::optional<std::int64_t> vlan;
    };
    for (const Case& c : {Case{"+10", 10}, Case{"10", 10}, Case{"4093", 4093}, Case{"1", 1}, Case{" 10", std::nullopt},
                          Case{"10 ", std::nullopt}, Case{"0", std::nullopt}, Case{"4094", std::nullopt},
                          Case{"-5", std::nullopt}, Case{"", std::nullopt}, Case{"1e1", std::nullopt}}) {
        VLANFields fields = fieldsFor(access);
        fields.access = c.typed;
        const auto made = draft(access, fields);
        EXPECT_EQ(made ? made->accessVlan : std::nullopt, c.vlan) << c.typed;
    }
    // Nothing read: no draft.
    EXPECT_EQ(draft(std::nullopt, VLANFields{"access", "10", "", ""}), std::nullopt);
    // Read as it was: unchanged.
    EXPECT_FALSE(changed(access, draft(access, fieldsFor(access))));

    // A port in another mode opens in access mode, with no VLAN: no draft until one is typed, then changed.
    const auto none = config("none", std::nullopt, std::nullopt, {});
    auto fields = fieldsFor(none);
    EXPECT_EQ(fields, (VLANFields{"access", "", "1", "all"}));
    EXPECT_FALSE(changed(none, draft(none, fields)));
    fields.access = "10";
    EXPECT_TRUE(changed(none, draft(none, fields)));
    EXPECT_EQ(draft(none, fields)->mode, "access");

    // A trunk read with a range, or without a native VLAN, or with an empty list, counts as changed at once.
    const auto trunk = config("trunk", 1, 1, {"10", "20", "30-35"});
    EXPECT_EQ(fieldsFor(trunk), (VLANFields{"trunk", "1", "1", "10, 20, 30-35"}));
    EXPECT_TRUE(changed(trunk, draft(trunk, fieldsFor(trunk))));
    EXPECT_EQ(draft(trunk, fieldsFor(trunk))->allowed.size(), 8u);
    const auto noNative = config("trunk", std::nullopt, std::nullopt, {"10"});
    EXPECT_TRUE(changed(noNative, draft(noNative, fieldsFor(noNative))));
    const auto emptyList = config("trunk", std::nullopt, 1, {});
    EXPECT_TRUE(changed(emptyList, draft(emptyList, fieldsFor(emptyList))));
    const auto plain = config("trunk", std::nullopt, 1, {"10", "20"});
    EXPECT_FALSE(changed(plain, draft(plain, fieldsFor(plain))));
    auto bad = fieldsFor(plain);
    bad.allowed = "10, x";
    EXPECT_EQ(draft(plain, bad), std::nullopt);
    // In trunk mode the access VLAN stays as read.
    EXPECT_EQ(draft(trunk, fieldsFor(trunk))->accessVlan, 1);
}

TEST(NetgearRules, TheEditorsSummariesCandidatesAndKnownVLANs) {
    EXPECT_EQ(summary(config("trunk", std::nullopt, 1, {"10", "20"})), "trunk, native 1, allowed 10,20");
    EXPECT_EQ(summary(config("trunk", std::nullopt, std::nullopt, {})), "trunk, native ?, allowed \u2014");
    EXPECT_EQ(summary(config("access", std::nullopt, std::nullopt, {})), "access, VLAN ?");
    EXPECT_EQ(summary(config("access", 20, std::nullopt, {})), "access, VLAN 20");
    auto general = config("general", std::nullopt, std::nullopt, {});
    EXPECT_EQ(summary(general), "general");
    general.untagged = {"1"};
    general.tagged = {"10", "20"};
    EXPECT_EQ(summary(general), "general, untagged 1, tagged 10,20");

    EXPECT_EQ(candidates(config("trunk", 1, 5, {"30", "31", "32", "33", "34", "35"})),
              (std::vector<std::int64_t>{5, 30, 31, 32, 33, 34, 35}));
    EXPECT_EQ(candidates(config("trunk", 1, 1, {"all"})), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(candidates(config("access", 20, 1, {"30"})), (std::vector<std::int64_t>{20}));
    std::vector<std::string> wide;
    for (int vlan = 100; vlan <= 200; ++vlan) wide.push_back(std::to_string(vlan));
    const auto many = candidates(config("trunk", std::nullopt, 1, wide));
    ASSERT_EQ(many.size(), 20u);
    EXPECT_EQ(many.front(), 1);
    EXPECT_EQ(many.back(), 118);

    EXPECT_TRUE(knownVLANs(nullptr, nullptr).empty());
    Live live;
    live.ports.resize(2);
    live.ports[0].vlans = {20, 1};
    live.ports[1].vlans = {30, 20};
    const VLANNames names = {{10, "Dante"}, {20, "Video"}};
    EXPECT_EQ(knownVLANs(&live, &names), (std::vector<std::int64_t>{1, 10, 20, 30}));
    EXPECT_EQ(vlanMenuTitle(10, &names), "10 \u00B7 Dante");
    EXPECT_EQ(vlanMenuTitle(30, &names), "30");
    EXPECT_EQ((VLANEdit{idA, 7, false}).id(), "6F1D3C55-0B0A-4F8E-9E49-6C4C1E9A3B10-7");
}

}  // namespace

}  // namespace NetgearRulesTests
