// Pictures of the detail panes for people to look at, taken by scripts/screenshot-detail under a real X
// server. Not part of the suite (disabled); it saves PNGs into $VANTREL_SHOT_DIR.
#include <QDir>

#include "Interfaces/PlannedVLANPane.h"
#include "Interfaces/ServiceDetailPane.h"
#include "Interfaces/VLANEditorSheet.h"
#include "Support/LibrarySamples.h"
#include "Support/PaneHarness.h"

namespace {

class DetailScreenshots : public PaneTest {
protected:
    static void save(QWidget* widget, const char* name) {
        const QString dir = qEnvironmentVariable("VANTREL_SHOT_DIR", QDir::tempPath());
        widget->show();
        widget->raise();
        QTest::qWait(200);  // a real X server paints asynchronously
        EXPECT_TRUE(widget->grab().save(dir + "/" + name, "PNG"));
    }
};

TEST_F(DetailScreenshots, DISABLED_Panes) {
    // A port with presets (one in force, one invalid), a stranded pair, a VLAN, and a plan.
    ASSERT_EQ(mac.ctl({"link", "en8", "down"}).exitCode, 0);
    makeModel();
    auto office = dhcpPreset("USB 10/100/1000 LAN", "Office DHCP");
    auto show = manualPreset("USB 10/100/1000 LAN", "Show LAN", "10.0.50.20", "/24", "10.0.60.1");
    auto broken = manualPreset("USB 10/100/1000 LAN", "Dante Primary", "10.0.50", "255.255.255.0");
    model->setPresets({office, show, broken, manualPreset("Ethernet 2", "Old A", "10.0.0.2"),
                       manualPreset("Ethernet 2", "Old B", "10.0.0.3"), manualPreset("Lighting", "Dimmers", "10.30.0.5")});
    model->setExpanded({show.id});
    model->savePlan("Lighting", 30, std::string("en8"));

    ServiceDetailPane pane(*model, "USB 10/100/1000 LAN");
    pane.resize(860, 1300);
    save(&pane, "service-pane.png");

    ServiceDetailPane vlan(*model, "Stage");
    vlan.resize(860, 700);
    save(&vlan, "vlan-service-pane.png");

    ServiceDetailPane unlinked(*model, "Thunderbolt Ethernet Slot 1");
    unlinked.resize(860, 700);
    save(&unlinked, "no-link-pane.png");

    VLANEditorSheet sheet(*model, VLANEditorSheet::Mode::create(std::string("en7")));
    type(child<QLineEdit>(&sheet, "tag"), "20");
    save(&sheet, "vlan-editor-sheet.png");

    VLANEditorSheet edit(*model, VLANEditorSheet::Mode::edit(*model->vlan(*model->service("Stage"))));
    save(&edit, "vlan-editor-edit.png");

    PlannedVLANPane plan(*model, model->plannedVLANs()[0].id);
    plan.resize(860, 600);
    save(&plan, "planned-vlan.png");
}

}  // namespace
