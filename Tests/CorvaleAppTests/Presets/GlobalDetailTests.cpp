// The global preset editor against the simulated Mac: rows checked and given presets, the apply button's
// label and state, the member editor, the ping list, and an apply that reaches the Mac.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "Presets/GlobalDetail.h"
#include "Presets/GlobalMemberRow.h"
#include "Support/LibrarySamples.h"
#include "Ui/SymbolText.h"
#include "Support/PaneHarness.h"

namespace {

constexpr const char* lan = "USB 10/100/1000 LAN";  // en7, DHCP now
constexpr const char* wifi = "Wi-Fi";
constexpr const char* stage = "Stage";

class GlobalDetailTest : public PaneTest {
protected:
    std::unique_ptr<GlobalDetail> open(const Uuid& id) {
        auto pane = std::make_unique<GlobalDetail>(*model, id);
        pane->resize(860, 900);
        pane->show();
        return pane;
    }
    static GlobalMemberRow* row(QWidget* pane, const std::string& key) {
        for (auto* candidate : pane->findChildren<GlobalMemberRow*>())
            if (candidate->key() == key) return candidate;
        ADD_FAILURE() << "no row " << key;
        return nullptr;
    }
    static std::vector<std::string> rowKeys(QWidget* pane) {
        std::vector<std::string> keys;
        for (auto* candidate : pane->findChildren<GlobalMemberRow*>()) keys.push_back(candidate->key());
        return keys;
    }
    // The row's checkbox, clicked as a person does, and the pane brought up to date.
    static void check(GlobalDetail* pane, const std::string& key) {
        child<QCheckBox>(row(pane, key), "included")->click();
        pane->refreshNow();
    }
    static void pick(GlobalDetail* pane, QComboBox* picker, const QString& text) {
        const int index = picker->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        picker->setCurrentIndex(index);
        emit picker->activated(index);
        pane->refreshNow();
    }
    GlobalPreset stored(const Uuid& id) const {
        for (const auto& g : model->globals())
            if (g.id == id) return g;
        ADD_FAILURE() << "no global preset";
        return {};
    }
};

TEST_F(GlobalDetailTest, EditAndApplyAGlobalPreset) {
    makeModel();
    const auto office = dhcpPreset(lan, "Office DHCP");  // in force on the LAN now
    const auto show = manualPreset(lan, "Show LAN", "10.0.50.20");
    const auto home = manualPreset(wifi, "Home", "192.168.0.77");
    model->setPresets({show, office, home});
    const auto global = Samples::global("");
    model->setGlobals({global});
    auto pane = open(global.id);

    const auto keys = rowKeys(pane.get());
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "Thunderbolt Bridge"), 0);  // disabled, not a member
    EXPECT_EQ(std::count(keys.begin(), keys.end(), lan), 1);
    auto* apply = child<QPushButton>(pane.get(), "apply");
    EXPECT_EQ(apply->text(), "Apply");
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(pane->windowTitle(), "Untitled");

    type(child<QLineEdit>(pane.get(), "name"), "Show Day");
    EXPECT_EQ(stored(global.id).name, "Show Day");
    pane->refreshNow();
    EXPECT_EQ(pane->windowTitle(), "Show Day");

    // Checking takes the preset in force now, though it is not the interface's first.
    check(pane.get(), lan);
    EXPECT_EQ(stored(global.id).members, std::vector<Uuid>{office.id});
    auto* picker = child<QComboBox>(row(pane.get(), lan), "preset");
    EXPECT_EQ(picker->currentText(), "Office DHCP  \u2014  DHCP");
    EXPECT_EQ(child<QLabel>(row(pane.get(), lan), "badge")->property("state").toString(), "applied");
    pick(pane.get(), picker, "Show LAN  \u2014  10.0.50.20/24");
    EXPECT_EQ(stored(global.id).members, std::vector<Uuid>{show.id});
    EXPECT_EQ(apply->text(), "Apply");
    EXPECT_TRUE(apply->isEnabled());

    check(pane.get(), wifi);  // nothing in force there: the first of its presets
    EXPECT_EQ(stored(global.id).members, (std::vector<Uuid>{show.id, home.id}));
    EXPECT_EQ(apply->text(), "Apply to 2 Interfaces");
    check(pane.get(), wifi);
    EXPECT_EQ(stored(global.id).members, std::vector<Uuid>{show.id});
    EXPECT_TRUE(child<QLabel>(row(pane.get(), wifi), "notChanged")->isVisible());

    pick(pane.get(), child<QComboBox>(pane.get(), "internetVia"), wifi);
    EXPECT_EQ(stored(global.id).internetService, std::optional<std::string>(wifi));

    answer();
    apply->click();
    ASSERT_TRUE(eventually([&] {
        const auto service = stateService(mac.dump(), lan);
        return service["mode"] == "manual" && service["ip"] == "10.0.50.20";
    }));
    EXPECT_EQ(mac.dump()["services"][0]["name"], wifi);
    refreshNow();
    pane->refreshNow();
    EXPECT_TRUE(child<SymbolText>(pane.get(), "applied")->isVisible());
    EXPECT_EQ(child<QLabel>(row(pane.get(), lan), "badge")->property("state").toString(), "applied");
}

TEST_F(GlobalDetailTest, ARowWithoutPresetsMakesOneAndItsEditorShowsProblems) {
    makeModel();
    const auto global = Samples::global("Rehearsal");
    model->setGlobals({global});
    auto pane = open(global.id);
    check(pane.get(), stage);
    ASSERT_EQ(model->presets().size(), 1u);
    const NetworkPreset made = model->presets()[0];
    EXPECT_EQ(made.name, "Rehearsal");
    EXPECT_EQ(made.service, stage);
    EXPECT_EQ(made.ip, "192.168.1.100");
    EXPECT_EQ(made.subnet, "255.255.255.0");
    EXPECT_TRUE(model->expanded().contains(made.id));
    EXPECT_EQ(stored(global.id).members, std::vector<Uuid>{made.id});
    auto* stageRow = row(pane.get(), stage);
    ASSERT_TRUE(child<QWidget>(stageRow, "editor")->isVisible());
    EXPECT_EQ(child<QLineEdit>(stageRow, "presetName")->text(), "Rehearsal");
    EXPECT_EQ(child<QPushButton>(stageRow, "edit")->text(), "Done");

    // An edit in the row's editor changes the preset itself; its problem stops the apply.
    type(child<QLineEdit>(stageRow, "IP Address"), "10.0.50");
    pane->refreshNow();
    EXPECT_EQ(model->presets()[0].ip, "10.0.50");
    EXPECT_TRUE(child<QWidget>(pane.get(), "problems")->isVisible());
    EXPECT_FALSE(child<QPushButton>(pane.get(), "apply")->isEnabled());
    EXPECT_EQ(child<QLabel>(stageRow, "badge")->property("state").toString(), "invalid");
    EXPECT_FALSE(child<QWidget>(stageRow, "sharedNote")->isVisible());

    // "New Preset…" makes another even though the interface has one.
    pick(pane.get(), child<QComboBox>(stageRow, "preset"), "New Preset\u2026");
    EXPECT_EQ(model->presets().size(), 2u);
    EXPECT_EQ(stored(global.id).members, std::vector<Uuid>{model->presets()[1].id});
    EXPECT_FALSE(child<QWidget>(pane.get(), "problems")->isVisible());

    // Listed by a second global preset: the note says edits apply there too.
    auto globals = model->globals();
    globals.push_back(Samples::global("Other", {model->presets()[1].id}));
    model->setGlobals(globals);
    pane->refreshNow();
    EXPECT_TRUE(child<QWidget>(stageRow, "sharedNote")->isVisible());

    // "Done" closes the editor; unchecking removes the interface, presets stay in the library.
    child<QPushButton>(stageRow, "edit")->click();
    pane->refreshNow();
    EXPECT_FALSE(child<QWidget>(stageRow, "editor")->isVisible());
    check(pane.get(), stage);
    EXPECT_TRUE(stored(global.id).members.empty());
    EXPECT_EQ(model->presets().size(), 2u);
}

TEST_F(GlobalDetailTest, PingListButtonAndInternetOnlyApply) {
    makeModel();
    const auto global = Samples::global("Stage Call");
    model->setGlobals({global});
    auto pane = open(global.id);
    auto* button = child<QPushButton>(pane.get(), "pingButton");
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), "Create a Device List\u2026");
    button->click();
    pane->refreshNow();
    ASSERT_EQ(model->pingGroups().size(), 1u);
    EXPECT_EQ(stored(global.id).pingGroup, std::optional<Uuid>(model->pingGroups()[0].id));
    EXPECT_TRUE(model->showPing());
    EXPECT_EQ(button->text(), "Show in Ping Panel");
    EXPECT_EQ(child<QComboBox>(pane.get(), "deviceList")->currentText(), "Device List 1  (0 devices)");

    // Lists exist but none chosen: no button.
    pick(pane.get(), child<QComboBox>(pane.get(), "deviceList"), "None");
    EXPECT_FALSE(button->isVisible());

    // Only an internet service: Apply is offered and moves it to the top.
    auto* apply = child<QPushButton>(pane.get(), "apply");
    EXPECT_FALSE(apply->isEnabled());
    pick(pane.get(), child<QComboBox>(pane.get(), "internetVia"), stage);
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_FALSE(child<QWidget>(pane.get(), "problems")->isVisible());
    answer();
    apply->click();
    ASSERT_TRUE(eventually([&] { return mac.dump()["services"][0]["name"] == stage; }));

    child<QPushButton>(pane.get(), "delete")->click();
    ASSERT_TRUE(eventually([&] { return model->globals().empty(); }));
}

}  // namespace
