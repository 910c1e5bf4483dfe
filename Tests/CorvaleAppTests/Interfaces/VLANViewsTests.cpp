// VLANs from the panes against the simulated Mac: created from a port's sheet, re-tagged in place,
// deleted with a confirmation, planned for an unplugged port and created once it is plugged in.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "Interfaces/PlannedVLANPane.h"
#include "Interfaces/PlannedVLANRow.h"
#include "Interfaces/ServiceDetailPane.h"
#include "Interfaces/VLANEditorSheet.h"
#include "Interfaces/VLANSection.h"
#include "Support/LibrarySamples.h"
#include "Support/PaneHarness.h"
#include "Ui/SymbolText.h"

namespace VLANViewsTests {

namespace {

constexpr const char* lan = "USB 10/100/1000 LAN";          // en7, carries Stage (tag 10)
constexpr const char* slot = "Thunderbolt Ethernet Slot 1";  // en8

class VLANViewsTest : public PaneTest {
protected:
    std::unique_ptr<ServiceDetailPane> open(const std::string& name) {
        auto pane = std::make_unique<ServiceDetailPane>(*model, name);
        pane->resize(860, 700);
        pane->show();
        return pane;
    }
    static VLANEditorSheet* sheet(QWidget* window) {
        VLANEditorSheet* found = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (found = window->findChild<VLANEditorSheet*>()) != nullptr; }));
        return found;
    }
    static QStringList messages(QWidget* widget) {
        QStringList out;
        for (auto* label : widget->findChildren<QLabel*>("text"))
            if (label->isVisibleTo(widget)) out << label->text();
        return out;
    }
};

TEST_F(VLANViewsTest, CreateFromThePortSheet) {
    makeModel();
    auto pane = open(lan);
    auto* section = child<VLANSection>(pane.get(), "vlanSection");
    EXPECT_EQ(section->face(), VLANSectionRules::Face::port);
    auto* add = child<QPushButton>(section, "addVLAN");
    ASSERT_TRUE(add->isEnabled());
    add->click();
    VLANEditorSheet* editor = sheet(pane.get());
    ASSERT_TRUE(editor);
    auto* picker = child<QComboBox>(editor, "interface");
    EXPECT_EQ(picker->currentText(), QString("USB 10/100/1000 LAN (en7)"));
    EXPECT_TRUE(messages(editor).isEmpty());  // nothing typed yet

    auto* tag = child<QLineEdit>(editor, "tag");
    auto* name = child<QLineEdit>(editor, "name");
    auto* save = child<QPushButton>(editor, "save");
    type(tag, "2");
    EXPECT_EQ(name->text(), "USB 10/100/1000 LAN VLAN 2");
    type(tag, "10");
    // A new message row shows on the next event-loop turn.
    EXPECT_TRUE(eventually([&] { return messages(editor) == QStringList{"This port already has a VLAN with tag 10."}; }))
        << messages(editor).join('|').toStdString();
    EXPECT_FALSE(save->isEnabled());
    type(tag, "20");
    EXPECT_EQ(name->text(), "USB 10/100/1000 LAN VLAN 20");
    EXPECT_TRUE(messages(editor).isEmpty());
    ASSERT_TRUE(save->isEnabled());

    answer();
    save->click();
    ASSERT_TRUE(eventually([&] { return macVLAN("USB 10/100/1000 LAN VLAN 20").has_value(); }));
    EXPECT_EQ((*macVLAN("USB 10/100/1000 LAN VLAN 20"))["tag"], 20);
    EXPECT_EQ((*macVLAN("USB 10/100/1000 LAN VLAN 20"))["parent"], "en7");
}

TEST_F(VLANViewsTest, RetagInPlaceThenDelete) {
    makeModel();
    model->setPresets({manualPreset("Stage", "Band", "10.100.10.20")});
    auto pane = open("Stage");
    auto* section = child<VLANSection>(pane.get(), "vlanSection");
    EXPECT_EQ(section->face(), VLANSectionRules::Face::vlan);
    auto* row = child<QWidget>(section, "tagRow");
    auto* field = child<QLineEdit>(row, "tag");
    auto* message = child<QLabel>(row, "message");
    auto* change = child<QPushButton>(row, "change");
    EXPECT_EQ(field->text(), "10");
    EXPECT_FALSE(change->isVisible());
    EXPECT_EQ(child<QPushButton>(section, "parentPort")->text(), "USB 10/100/1000 LAN (en7)");

    type(field, "0");
    EXPECT_EQ(message->text(), "Tag must be a number from 1 to 4094.");
    EXPECT_FALSE(change->isEnabled());
    type(field, "+12");
    EXPECT_FALSE(message->isVisible());
    ASSERT_TRUE(change->isEnabled());

    answer();
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return macVLAN("Stage") && (*macVLAN("Stage"))["tag"] == 12; }));
    // The refresh brings the new tag into the row, which is clean again. (The change's own follow-up
    // refresh is dropped when another one is still reading; the next refresh brings it then.)
    ASSERT_TRUE(eventually([&] { return !model->busy(); }));
    refreshNow();
    ASSERT_TRUE(eventually([&] { return field->text() == "12" && !change->isVisible(); }))
        << field->text().toStdString() << (change->isVisible() ? ", Change shown" : "") << ", model tag "
        << (model->vlans().empty() ? -1 : model->vlans().front().tag);
    EXPECT_EQ(stateService(mac.dump(), "Stage")["ip"], "10.100.10.5");

    // The confirmation first offers to keep the presets; deleting then keeps them.
    QStringList buttons;
    QString informative;
    readNextBox(&buttons, &informative);
    child<QPushButton>(section, "deleteVLAN")->click();
    buttons.sort();  // the style orders the buttons
    EXPECT_EQ(buttons, (QStringList{"Cancel", "Delete VLAN", "Keep its presets instead"}));
    EXPECT_EQ(informative, "Removes tag 12 from this Mac's network settings. Its 1 preset will be deleted too.");
    EXPECT_TRUE(macVLAN("Stage"));

    answerNextBoxes({"Keep its presets instead", "Delete VLAN"});
    answer();
    child<QPushButton>(section, "deleteVLAN")->click();
    EXPECT_FALSE(section->deleteVLANPresets());
    ASSERT_TRUE(eventually([&] { return !macVLAN("Stage"); }));
    EXPECT_EQ(presetServices(), std::vector<std::string>{"Stage"});
    EXPECT_EQ(model->selection(), std::optional<SidebarItem>(SidebarItem::service(lan)));
}

// The New VLAN sheet keeps its size, and its buttons their place, when the first message appears.
TEST_F(VLANViewsTest, TheNewVLANSheetKeepsStillWhenItsErrorLineAppears) {
    makeModel();
    VLANEditorSheet editor(*model, VLANEditorSheet::Mode::create(std::string("en7")));
    editor.show();
    QCoreApplication::processEvents();
    auto* save = child<QPushButton>(&editor, "save");
    const int height = editor.height();
    const QPoint buttonAt = save->mapTo(&editor, QPoint(0, 0));
    type(child<QLineEdit>(&editor, "tag"), "5000");
    QCoreApplication::processEvents();
    ASSERT_FALSE(editor.findChildren<SymbolText*>("message").isEmpty()) << "the tag is out of range";
    EXPECT_EQ(editor.height(), height);
    EXPECT_EQ(save->mapTo(&editor, QPoint(0, 0)), buttonAt);
}

TEST_F(VLANViewsTest, PlanForAnUnpluggedPortThenCreateWhenPluggedIn) {
    makeModel();
    ASSERT_EQ(mac.ctl({"unplug", "en8"}).exitCode, 0);
    refreshNow();

    VLANEditorSheet editor(*model, VLANEditorSheet::Mode::create(std::string("en8")));
    auto* picker = child<QComboBox>(&editor, "interface");
    EXPECT_EQ(picker->currentText(), QString("Thunderbolt Ethernet Slot 1 (en8) \u2014 unplugged"));
    type(child<QLineEdit>(&editor, "tag"), "30");
    type(child<QLineEdit>(&editor, "name"), "Lighting");
    EXPECT_EQ(child<SymbolText>(&editor, "blocker")->text(),
              "Thunderbolt Ethernet Slot 1 isn't plugged in \u2014 Save for Later and create it when it is.");
    EXPECT_EQ(child<SymbolText>(&editor, "blocker")->symbol(), "info.circle");
    EXPECT_FALSE(child<QPushButton>(&editor, "save")->isEnabled());
    auto* later = child<QPushButton>(&editor, "saveForLater");
    ASSERT_TRUE(later->isEnabled());
    later->click();
    ASSERT_EQ(model->plannedVLANs().size(), 1u);
    const PlannedVLAN plan = model->plannedVLANs()[0];
    EXPECT_EQ(plan.name, "Lighting");
    EXPECT_EQ(plan.parentDevice, std::optional<std::string>("en8"));
    EXPECT_EQ(model->selection(), std::optional<SidebarItem>(SidebarItem::plannedVLAN(plan.id)));

    PlannedVLANRow row(*model, plan);
    EXPECT_EQ(row.subtitle(), "Not created \u00B7 Thunderbolt Ethernet Slot 1 unplugged");
    PlannedVLANPane pane(*model, plan.id);
    pane.show();
    auto* status = child<SymbolText>(&pane, "status");
    auto* create = child<QPushButton>(&pane, "create");
    EXPECT_TRUE(status->text().endsWith("Waiting for Thunderbolt Ethernet Slot 1 to be plugged in."));
    EXPECT_EQ(status->symbol(), "clock");
    EXPECT_FALSE(create->isEnabled());
    EXPECT_EQ(create->toolTip(), "Choose a plugged-in interface first");

    // A preset kept for the VLAN before it exists.
    child<QPushButton>(&pane, "addPreset")->click();
    ASSERT_EQ(model->presets().size(), 1u);
    EXPECT_EQ(model->presets()[0].service, "Lighting");
    EXPECT_EQ(model->presets()[0].name, "Preset 1");
    pane.refreshNow();
    EXPECT_FALSE(child<QLabel>(&pane, "noPresets")->isVisible());
    auto* apply = child<QPushButton>(&pane, "apply");
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(apply->toolTip(), "Create the VLAN first");

    ASSERT_EQ(mac.ctl({"plug", "en8"}).exitCode, 0);
    refreshNow();
    pane.refreshNow();
    row.refresh(model->plannedVLANs()[0]);
    EXPECT_EQ(row.subtitle(), "Not created \u00B7 ready on Thunderbolt Ethernet Slot 1");
    EXPECT_TRUE(status->property("ready").toBool());
    EXPECT_EQ(create->text(), "Create on Thunderbolt Ethernet Slot 1");
    ASSERT_TRUE(create->isEnabled());

    answer();
    create->click();
    ASSERT_TRUE(eventually([&] { return macVLAN("Lighting").has_value(); }));
    EXPECT_EQ((*macVLAN("Lighting"))["tag"], 30);
    ASSERT_TRUE(eventually([&] { return model->plannedVLANs().empty(); }));
    EXPECT_EQ(presetServices(), std::vector<std::string>{"Lighting"});
}

}  // namespace

}  // namespace VLANViewsTests
