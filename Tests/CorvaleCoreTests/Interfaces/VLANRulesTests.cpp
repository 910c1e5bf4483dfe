#include <gtest/gtest.h>

#include "Interfaces/PlannedVLANRules.h"
#include "Interfaces/VLANEditorRules.h"
#include "Interfaces/VLANSectionRules.h"
#include "Support/PresetBuilders.h"

using TestPresets::uuid;
using Support = VLANEditorRules::Support;

namespace {

ServiceInfo named(std::string name, std::optional<std::string> device) {
    ServiceInfo info;
    info.name = std::move(name);
    info.device = std::move(device);
    return info;
}

const std::string tagMessage = "Tag must be a number from 1 to 4094.";

}  // namespace

TEST(VLANSectionRules, FacesSummariesAndNotes) {
    using VLANSectionRules::Face;
    EXPECT_EQ(VLANSectionRules::face(true, Support::notApplicable, 0), Face::vlan);
    EXPECT_EQ(VLANSectionRules::face(false, Support::notApplicable, 0), Face::hidden);  // Wi-Fi
    EXPECT_EQ(VLANSectionRules::face(false, Support::notApplicable, 1), Face::port);    // Wi-Fi that parents one
    EXPECT_EQ(VLANSectionRules::face(false, Support::unsupported, 0), Face::port);

    EXPECT_EQ(VLANSectionRules::portSummary({}), "None");
    EXPECT_EQ(VLANSectionRules::portSummary({{"A", "en0", "vlan0", 10}, {"B", "en0", "vlan1", 20}}), "10, 20");

    struct Case {
        Support support;
        bool busy;
        bool enabled;
        const char* note;
    };
    const Case cases[] = {
        {Support::supported, false, true, ""},
        {Support::supported, true, false, ""},
        {Support::adapterMissing, false, false, "Plug in the adapter to add VLANs."},
        {Support::unsupported, false, false, "macOS reports this adapter can't carry VLANs."},
        {Support::notApplicable, false, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VLANSectionRules::addEnabled(c.support, c.busy), c.enabled);
        EXPECT_EQ(VLANSectionRules::addNote(c.support), c.note);
    }

    const VLANInfo stage{"Stage", "en0", "vlan0", 20};
    EXPECT_EQ(VLANSectionRules::vlanRowDetail(stage, std::nullopt), "Tag 20 \u00B7 vlan0");
    EXPECT_EQ(VLANSectionRules::vlanRowDetail(stage, std::string("10.1.1.5")), "Tag 20 \u00B7 10.1.1.5");
    EXPECT_EQ(VLANSectionRules::parentPortLabel("en0", std::string("Ethernet")), "Ethernet (en0)");
    EXPECT_EQ(VLANSectionRules::parentPortLabel("en9", std::nullopt), "en9");
}

TEST(VLANSectionRules, DeleteConfirmation) {
    const VLANInfo stage{"Stage", "en0", "vlan0", 20};
    EXPECT_EQ(VLANSectionRules::deleteTitle(stage), "Delete VLAN \u201CStage\u201D?");
    const std::string first = "Removes tag 20 from this Mac's network settings.";
    EXPECT_EQ(VLANSectionRules::deleteMessage(stage, 0, true), first);
    EXPECT_EQ(VLANSectionRules::deleteMessage(stage, 1, true), first + " Its 1 preset will be deleted too.");
    EXPECT_EQ(VLANSectionRules::deleteMessage(stage, 2, true), first + " Its 2 presets will be deleted too.");
    EXPECT_EQ(VLANSectionRules::deleteMessage(stage, 2, false), first + " Its presets will be kept.");
    EXPECT_EQ(VLANSectionRules::presetsChoiceTitle(0, true), std::nullopt);
    EXPECT_EQ(VLANSectionRules::presetsChoiceTitle(1, true), "Keep its presets instead");
    EXPECT_EQ(VLANSectionRules::presetsChoiceTitle(1, false), "Also delete its presets");
}

TEST(VLANSectionRules, TagRowStates) {
    const VLANInfo stage{"Stage", "en0", "vlan0", 20};
    const std::vector<VLANInfo> vlans{stage, {"Lights", "en0", "vlan1", 30}, {"Other", "en1", "vlan2", 40}};
    const std::vector<std::string> names{"Ethernet", "Stage", "Lights"};
    using Row = VLANSectionRules::TagRow;
    struct Case {
        const char* text;
        bool capable;
        bool busy;
        Row row;
    };
    const Case cases[] = {
        {"20", true, false, {false, std::nullopt, false}},
        {" 20 ", true, false, {false, std::nullopt, false}},  // the current tag with spaces is no change
        {"0", true, false, {true, tagMessage, false}},
        {"4095", true, false, {true, tagMessage, false}},
        {"abc", true, false, {true, tagMessage, false}},
        {"", true, false, {true, tagMessage, false}},
        {"30", true, false, {true, "This port already has a VLAN with tag 30.", false}},
        {"40", true, false, {true, std::nullopt, true}},  // 40 is on another port
        {"+12", true, false, {true, std::nullopt, true}},
        {"12", false, false, {true, "Parent adapter unplugged", false}},
        {"12", true, true, {true, std::nullopt, false}},  // only busy: no message
    };
    for (const auto& c : cases)
        EXPECT_EQ(VLANSectionRules::tagRow(stage, c.text, vlans, names, c.capable, c.busy), c.row) << c.text;
    EXPECT_EQ(VLAN::validTag("+12"), 12);
    EXPECT_EQ(VLAN::validTag(" 12 "), 12);
    EXPECT_EQ(VLAN::validTag("12a"), std::nullopt);
}

namespace {

// A Mac with a plugged-in USB LAN (en7), an unplugged Thunderbolt port (en8), a port without VLAN support
// (en9), one VLAN and one plan.
VLANEditorRules::World world() {
    VLANEditorRules::World w;
    w.parents = {{"USB LAN", "en7", Support::supported},
                 {"Thunderbolt", "en8", Support::adapterMissing},
                 {"Dock", "en9", Support::unsupported}};
    w.services = {named("USB LAN", "en7"), named("Thunderbolt", "en8"), named("Dock", "en9"),
                  named("Stage", "vlan0")};
    w.vlans = {{"Stage", "en7", "vlan0", 10}};
    w.plans = {{uuid(1), "Lighting", 30, "en7"}, {uuid(2), "Video", 40, std::nullopt}};
    w.vlanCapable = {"en7"};
    return w;
}

}  // namespace

TEST(VLANEditorRules, ChoicesAndUnavailablePorts) {
    const auto w = world();
    using C = VLANEditorRules::Choice;
    EXPECT_EQ(VLANEditorRules::choices(w, std::nullopt),
              (std::vector<C>{{"en7", "USB LAN (en7)"}, {"en8", "Thunderbolt (en8) \u2014 unplugged"}}));
    EXPECT_EQ(VLANEditorRules::unavailable(w, std::nullopt), std::vector<std::string>{"Dock \u2014 no VLAN support"});
    EXPECT_EQ(VLANEditorRules::unavailableLine(VLANEditorRules::unavailable(w, std::nullopt)),
              "Not available: Dock \u2014 no VLAN support.");

    // Editing a VLAN of the unplugged port: its own parent stays selectable, without the suffix.
    const VLANInfo onEn8{"Far", "en8", "vlan3", 5};
    EXPECT_EQ(VLANEditorRules::choices(w, onEn8), (std::vector<C>{{"en7", "USB LAN (en7)"}, {"en8", "Thunderbolt (en8)"}}));
    EXPECT_EQ(VLANEditorRules::unavailable(w, onEn8), std::vector<std::string>{"Dock \u2014 no VLAN support"});
    const VLANInfo stage = w.vlans.front();
    EXPECT_EQ(VLANEditorRules::unavailable(w, stage),
              (std::vector<std::string>{"Thunderbolt \u2014 unplugged", "Dock \u2014 no VLAN support"}));

    EXPECT_EQ(VLANEditorRules::initialParent(w, std::nullopt), "en7");
    EXPECT_EQ(VLANEditorRules::initialParent(w, std::string("en8")), "en8");
    VLANEditorRules::World none = w;
    none.parents = {{"Thunderbolt", "en8", Support::adapterMissing}};
    EXPECT_EQ(VLANEditorRules::initialParent(none, std::nullopt), "");
}

TEST(VLANEditorRules, CreateErrorsAndBlockers) {
    const auto w = world();
    using VLANEditorRules::Input;
    struct Case {
        const char* label;
        Input input;
        std::vector<std::string> errors;
        std::optional<std::string> blocker;
    };
    const Case cases[] = {
        {"valid on a plugged-in port", {std::nullopt, "Dante", "20", "en7"}, {}, std::nullopt},
        {"only a name", {std::nullopt, "Dante", "", "en7"}, {tagMessage}, std::nullopt},
        {"tag 0", {std::nullopt, "Dante", "0", "en7"}, {tagMessage}, std::nullopt},
        {"tag 4095", {std::nullopt, "Dante", "4095", "en7"}, {tagMessage}, std::nullopt},
        {"a word", {std::nullopt, "Dante", "ten", "en7"}, {tagMessage}, std::nullopt},
        {"plus sign", {std::nullopt, "Dante", "+12", "en7"}, {}, std::nullopt},
        {"service name in another case", {std::nullopt, "usb lan", "20", "en7"},
         {"An interface named \u201Cusb lan\u201D already exists."}, std::nullopt},
        {"a plan's name", {std::nullopt, "Video", "20", "en7"},
         {"An interface named \u201CVideo\u201D already exists."}, std::nullopt},
        {"tag of a VLAN on the port", {std::nullopt, "Dante", "10", "en7"},
         {"This port already has a VLAN with tag 10."}, std::nullopt},
        {"tag of a plan on the port", {std::nullopt, "Dante", "30", "en7"},
         {"This port already has a VLAN with tag 30."}, std::nullopt},
        {"no port", {std::nullopt, "Dante", "20", ""}, {},
         "No interface chosen \u2014 Save for Later, or pick a plugged-in port to create it now."},
        {"unplugged port", {std::nullopt, "Dante", "20", "en8"}, {},
         "Thunderbolt isn't plugged in \u2014 Save for Later and create it when it is."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VLANEditorRules::errors(w, c.input), c.errors) << c.label;
        EXPECT_EQ(VLANEditorRules::createBlocker(w, c.input), c.blocker) << c.label;
    }
    EXPECT_FALSE(VLANEditorRules::showsMessages(true, {std::nullopt, "", "", "en7"}));
    EXPECT_TRUE(VLANEditorRules::showsMessages(true, {std::nullopt, "", "2", "en7"}));
    EXPECT_FALSE(VLANEditorRules::showsMessages(false, {std::nullopt, "x", "2", "en7"}));
}

TEST(VLANEditorRules, EditErrors) {
    const auto w = world();
    const VLANInfo stage = w.vlans.front();
    using VLANEditorRules::Input;
    struct Case {
        const char* label;
        Input input;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"as loaded", {stage, "Stage", "10", "en7"}, {"No changes yet."}},
        {"typed back with a plus and spaces", {stage, " Stage ", "+10", "en7"}, {"No changes yet."}},
        {"rename in letter case only", {stage, "STAGE", "10", "en7"}, {}},
        {"new tag", {stage, "Stage", "11", "en7"}, {}},
        {"no port", {stage, "Stage", "11", ""}, {"Choose an interface."}},
        {"unplugged port", {stage, "Stage", "11", "en8"}, {"Plug in Thunderbolt to change this VLAN."}},
        {"bad tag then no change of name", {stage, "Stage", "0", "en7"}, {tagMessage}},
        {"another service's name", {stage, "Dock", "10", "en7"},
         {"An interface named \u201CDock\u201D already exists."}},
    };
    for (const auto& c : cases) EXPECT_EQ(VLANEditorRules::errors(w, c.input), c.errors) << c.label;
    EXPECT_EQ(VLANEditorRules::createBlocker(w, {stage, "Stage", "11", "en8"}), std::nullopt);
}

TEST(VLANEditorRules, AutoName) {
    EXPECT_EQ(VLANEditorRules::autoName("2", std::string("USB LAN")), "USB LAN VLAN 2");
    EXPECT_EQ(VLANEditorRules::autoName("20", std::string("USB LAN")), "USB LAN VLAN 20");
    EXPECT_EQ(VLANEditorRules::autoName("20", std::nullopt), "VLAN 20");
    EXPECT_EQ(VLANEditorRules::autoName("", std::string("USB LAN")), "");
}

TEST(PlannedVLANRules, RowsStatusAndButton) {
    const PlannedVLAN none{uuid(1), "Video", 40, std::nullopt};
    const PlannedVLAN onEn7{uuid(2), "Lighting", 30, "en7"};
    struct Case {
        PlannedVLAN plan;
        std::optional<std::string> parentName;
        bool capable;
        const char* subtitle;
    };
    const Case cases[] = {
        {none, std::nullopt, true, "Not created \u00B7 no interface yet"},
        {onEn7, std::string("Stage LAN"), false, "Not created \u00B7 Stage LAN unplugged"},
        {onEn7, std::string("Stage LAN"), true, "Not created \u00B7 ready on Stage LAN"},
        {onEn7, std::nullopt, false, "Not created \u00B7 en7 unplugged"},
    };
    for (const auto& c : cases) EXPECT_EQ(PlannedVLANRules::rowSubtitle(c.plan, c.parentName, c.capable), c.subtitle);
    EXPECT_EQ(PlannedVLANRules::badge(4094), "VLAN 4094");

    EXPECT_EQ(PlannedVLANRules::statusText(std::nullopt, false),
              "Choose an interface, then create it when that adapter is plugged in.");
    EXPECT_EQ(PlannedVLANRules::statusText(std::string("USB LAN"), true),
              "USB LAN is plugged in \u2014 ready to create.");
    EXPECT_EQ(PlannedVLANRules::statusText(std::string("USB LAN"), false), "Waiting for USB LAN to be plugged in.");
    EXPECT_EQ(PlannedVLANRules::createTitle(std::nullopt), "Create VLAN");
    EXPECT_EQ(PlannedVLANRules::createTitle(std::string("USB LAN")), "Create on USB LAN");
    EXPECT_EQ(PlannedVLANRules::createToolTip(false), "Choose a plugged-in interface first");

    PlannedVLAN spaces{uuid(3), "   ", 5, std::nullopt};
    EXPECT_EQ(PlannedVLANRules::title(spaces), "   ");
    spaces.name.clear();
    EXPECT_EQ(PlannedVLANRules::title(spaces), "Untitled VLAN");
    EXPECT_EQ(PlannedVLANRules::windowTitle(spaces), "Planned VLAN");
}

TEST(PlannedVLANRules, TagsTypedInThePane) {
    struct Case {
        const char* typed;
        std::optional<std::int64_t> stored;
    };
    const Case cases[] = {{"12a", std::nullopt}, {" 12 ", 12}, {"+12", 12}, {"0", std::nullopt},
                          {"4095", std::nullopt}, {"", std::nullopt}, {"4094", 4094}};
    for (const auto& c : cases) EXPECT_EQ(VLAN::validTag(c.typed), c.stored) << c.typed;
}

TEST(PlannedVLANRules, PickerOptions) {
    using O = PlannedVLANRules::PickerOption;
    const std::vector<VLANEditorRules::Parent> parents{{"USB LAN", "en7", Support::supported},
                                                       {"Thunderbolt", "en8", Support::adapterMissing},
                                                       {"Dock", "en9", Support::unsupported}};
    const std::vector<O> base{{"Choose later", std::nullopt, false},
                              {"", std::nullopt, true},
                              {"USB LAN (en7)", "en7", false},
                              {"Thunderbolt (en8) \u2014 unplugged", "en8", false}};
    EXPECT_EQ(PlannedVLANRules::pickerOptions(std::nullopt, parents), base);
    EXPECT_EQ(PlannedVLANRules::pickerOptions(std::string("en8"), parents), base);
    // An unsupported parent gets neither an option nor a "(not found)" entry.
    EXPECT_EQ(PlannedVLANRules::pickerOptions(std::string("en9"), parents), base);
    auto gone = base;
    gone.push_back({"en5 (not found)", "en5", false});
    EXPECT_EQ(PlannedVLANRules::pickerOptions(std::string("en5"), parents), gone);
}

TEST(PlannedVLANRules, NameSharedWithOthers) {
    const std::vector<PlannedVLAN> plans{{uuid(1), "Lighting", 30, "en7"}, {uuid(2), "Video", 40, std::nullopt},
                                         {uuid(3), "Video", 41, std::nullopt}};
    const std::vector<std::string> services{"Ethernet", "Wi-Fi"};
    const std::vector<std::string> remotes{"win:ABC:LAN"};
    struct Case {
        const char* name;
        Uuid plan;
        bool shared;
    };
    const Case cases[] = {
        {"Ethernet", uuid(1), true},        {"Ethernet VLAN 30", uuid(1), false}, {"ethernet", uuid(1), false},
        {"win:ABC:LAN", uuid(1), true},     {"win:GONE:LAN", uuid(1), true},      {"Lighting", uuid(1), false},
        {"Lighting", uuid(2), true},        {"Video", uuid(2), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlannedVLANRules::nameSharedWithOthers(c.name, c.plan, services, remotes, plans), c.shared) << c.name;
}
