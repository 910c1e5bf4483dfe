// Pictures of the detail panes for people to look at, taken by scripts/screenshot-detail under a real X
// server. Not part of the suite (disabled); it saves PNGs into $VANTREL_SHOT_DIR.
#include <QDir>

#include <cmath>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

#include "Interfaces/PlannedVLANPane.h"
#include "Interfaces/ServiceOrderView.h"
#include "Interfaces/StaticRoutesSection.h"
#include "Interfaces/TrafficMonitor.h"
#include "Interfaces/TrafficSection.h"
#include "Presets/GlobalDetail.h"
#include "Interfaces/ServiceDetailPane.h"
#include "Interfaces/VLANEditorSheet.h"
#include "Support/LibrarySamples.h"
#include "Support/PaneHarness.h"
#include "Support/Screenshot.h"

namespace {

class DetailScreenshots : public PaneTest {
protected:
    static void save(QWidget* widget, const char* name) {
        const QString dir = qEnvironmentVariable("VANTREL_SHOT_DIR", QDir::tempPath());
        EXPECT_TRUE(saveScreenshot(*widget, dir + "/" + name));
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

TEST_F(DetailScreenshots, DISABLED_ServiceStates) {
    // The USB port connected at 1 Gb/s; the Thunderbolt port set to manual with no address yet (link up);
    // then the USB port unplugged under its VLAN.
    withoutAddress("Thunderbolt Ethernet Slot 1");
    makeModel();

    ServiceDetailPane connected(*model, "USB 10/100/1000 LAN");
    connected.resize(860, 900);
    save(&connected, "state-connected-speed.png");

    ServiceDetailPane waiting(*model, "Thunderbolt Ethernet Slot 1");
    waiting.resize(860, 700);
    save(&waiting, "state-no-address.png");

    ASSERT_EQ(mac.ctl({"unplug", "en7"}).exitCode, 0);
    refreshNow();
    ServiceDetailPane vlan(*model, "Stage");
    vlan.resize(860, 700);
    save(&vlan, "state-vlan-parent-unplugged.png");
}

TEST_F(DetailScreenshots, DISABLED_GlobalPresetOrderRoutesTraffic) {
    auto env = environment();
    env.readCounters = &TrafficMonitor::readAll;
    makeModel(std::move(env));
    const auto show = manualPreset("USB 10/100/1000 LAN", "Show LAN", "10.0.50.20", "/24", "10.0.50.1");
    const auto office = dhcpPreset("USB 10/100/1000 LAN", "Office DHCP");
    const auto broken = manualPreset("Stage", "Dante Primary", "10.100.10", "255.255.255.0");
    const auto home = dhcpPreset("Wi-Fi", "Home DHCP");
    model->setPresets({show, office, broken, home});
    model->setExpanded({broken.id});
    GlobalPreset global = Samples::global("Show Day", {show.id, broken.id, home.id});
    global.internetService = "Wi-Fi";
    model->setGlobals({global});
    model->addPingGroup();
    auto globals = model->globals();
    globals[0].pingGroup = model->activePingGroup();
    model->setGlobals(globals);

    GlobalDetail detail(*model, global.id);
    detail.resize(860, 1000);
    save(&detail, "global-preset.png");

    ServiceOrderView order(*model);
    order.resize(860, 560);
    order.show();
    if (auto* list = order.findChild<QListWidget*>("rows"))
        if (QWidget* row = list->itemWidget(list->item(3)))
            if (auto* move = row->findChild<QAction*>("moveToTop")) move->trigger();
    save(&order, "service-order.png");

    StaticRoutesSection routes(*model, "Thunderbolt Ethernet Slot 1");
    routes.resize(760, 320);
    routes.show();
    QSignalSpy loaded(model.get(), &AppModel::routesLoaded);
    ASSERT_TRUE(loaded.wait(20000));
    QCoreApplication::processEvents();  // the section takes the loaded routes in
    if (auto* add = routes.findChild<QPushButton*>("addRoute")) add->click();
    auto rows = routes.findChildren<RouteRow*>();
    if (rows.size() == 3) {
        type(rows[2]->findChild<QLineEdit*>("Destination"), "10.40.1.0");
        type(rows[2]->findChild<QLineEdit*>("Mask"), "/16");
    }
    save(&routes, "static-routes.png");

    // A full minute of traffic with a burst of errors, from readings the picture writes itself.
    double now = 0;
    std::uint64_t rx = 0, tx = 0, errors = 0;
    int step = 0;
    TrafficMonitor::Options options;
    options.timer = false;
    options.now = [&now] { return now; };
    options.read = [&] {
        const double wave = 0.5 + 0.5 * std::sin(step / 6.0);
        rx += std::uint64_t(6e6 + 5e6 * wave);
        tx += std::uint64_t(1.2e6 + 0.8e6 * (1 - wave));
        if (step > 40 && step < 52) errors += 2;
        ++step;
        InterfaceCounters c;
        c.rxBytes = rx;
        c.txBytes = tx;
        c.rxPackets = rx / 1000;
        c.txPackets = tx / 1000;
        c.rxErrors = errors;
        c.mtu = 1500;
        return TrafficMonitor::Reading{{"en7", c}};
    };
    TrafficMonitor monitor(options);
    for (int i = 0; i <= 60; ++i) {
        QSignalSpy applied(&monitor, &TrafficMonitor::updated);
        if (i > 0) {
            now += 1;
            ASSERT_TRUE(monitor.tick());
        }
        ASSERT_TRUE(applied.wait(5000));
    }
    TrafficSection traffic(*model, monitor, "USB 10/100/1000 LAN");
    traffic.resize(760, 420);
    save(&traffic, "traffic-chart.png");

    ServiceDetailPane pane(*model, "USB 10/100/1000 LAN");
    pane.resize(860, 1600);
    pane.show();
    QSignalSpy sampled(model->traffic(), &TrafficMonitor::updated);
    EXPECT_TRUE(sampled.wait(5000));
    save(&pane, "service-pane-traffic-routes.png");
}

}  // namespace
