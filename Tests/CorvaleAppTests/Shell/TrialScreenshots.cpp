// Pictures of what a new user meets, as the screen shows them with a window manager's frames: the main
// window at its default size with the ping panel open, a service pane, the console after its host was
// edited while connected, the new-device sheet on "Blank device", the pairing sheet after a failure, the
// New VLAN sheet with its error, and (on a 1280 × 800 screen) the scan window. Runs only when
// VANTREL_SCREENSHOT_DIR names a folder: scripts/screenshot-trial, under Xvfb with a window manager.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Console/CommandConsoleView.h"
#include "Console/ConsoleDeviceDetail.h"
#include "Console/ConsoleTemplates.h"
#include "Console/NewConsoleDeviceSheet.h"
#include "Console/NewDeviceRules.h"
#include "Interfaces/VLANEditorSheet.h"
#include "Ping/PingMonitor.h"
#include "Platform/ToolVisibility.h"
#include "Relay/PairSheet.h"
#include "Scanner/ScanWindow.h"
#include "Scanner/SystemScanClock.h"
#include "Scanner/SystemScanNetwork.h"
#include "Shell/MainWindow.h"
#include "Shell/ModelScanSwitches.h"
#include "Support/AppShellHarness.h"
#include "Support/ConsoleTestSupport.h"
#include "Support/LibrarySamples.h"
#include "Support/RelayProgramHarness.h"
#include "Support/Screenshot.h"

namespace TrialScreenshots {

namespace {

const std::string usbLAN = "USB 10/100/1000 LAN";

class TrialScreenshots : public ModelTest {
protected:
    void SetUp() override {
        folder = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR");
        if (folder.isEmpty()) GTEST_SKIP() << "set VANTREL_SCREENSHOT_DIR to take the pictures";
        QDir().mkpath(folder);
        ModelTest::SetUp();
    }
    void save(QWidget& window, const char* name) {
        EXPECT_TRUE(saveFramedScreenshot(window, QDir(folder).filePath(name))) << name;
    }

    QString folder;
};

TEST_F(TrialScreenshots, DefaultScreen) {
    // The ping list answers: iputils' ping, to this machine's loopback addresses only.
    const PingMonitor::Tool savedTool = PingMonitor::tool();
    PingMonitor::setTool({"/usr/bin/ping", true});
    makeModel();
    model->setPresets({manualPreset(usbLAN, "Show LAN", "10.0.50.20", "255.255.255.0", "10.0.50.1"),
                       dhcpPreset(usbLAN, "Office DHCP")});
    const auto target = [](const char* name, const char* host) { return PingTarget{Uuid::random(), name, host}; };
    const PingGroup rack{Uuid::random(), "FOH rack",
                         {target("Console", "127.0.0.1"), target("Stagebox A", "127.0.0.2"), target("DSP", "127.0.0.3")}};
    model->setPingGroups({rack});
    model->setActivePingGroup(rack.id);
    model->setShowPing(true);

    auto updater = shell::makeUpdater(false);
    ToolVisibility tools;
    MainWindow window(*model, *updater, tools, MainWindow::Hooks{});
    model->setSelection(SidebarItem::service(usbLAN));
    window.show();
    ASSERT_TRUE(eventually(
        [&] {
            int answered = 0;
            for (const auto& [id, state] : model->pinger()->states())
                if (state.outcome && state.outcome->isReply()) ++answered;
            return answered == 3;
        }));
    save(window, "main-window-ping-panel.png");
    model->setShowPing(false);
    save(window, "service-pane.png");
    PingMonitor::setTool(savedTool);

    // The console: connected to a loopback peer, then its host edited.
    TcpPeer peer;
    auto projector = ConsoleTemplates::find(std::string("pjlink"))->makeDevice(std::string("Booth projector"), "127.0.0.1");
    projector.port = peer.port();
    projector.auth = ConsoleDevice::Auth::none;
    model->setConsoleDevices({projector});
    model->setSelection(SidebarItem::plain(SidebarItem::Kind::console));
    QCoreApplication::processEvents();
    auto* console = window.findChild<CommandConsoleView*>();
    ASSERT_NE(console, nullptr);
    ASSERT_NE(console->detail(), nullptr);
    console->detail()->connectButton()->click();
    ASSERT_TRUE(waitFor([&] { return console->detail()->statusPill()->text() == "Connected"; }));
    console->detail()->hostField()->selectAll();
    QTest::keyClicks(console->detail()->hostField(), "127.0.0.9");
    save(window, "console-after-edit.png");

    // The new-device sheet on "Blank device".
    console->addDevice();
    ASSERT_NE(console->newDeviceSheet(), nullptr);
    console->newDeviceSheet()->chooseTemplate(std::string(NewDeviceRules::blankID));
    save(*console->newDeviceSheet(), "new-device-blank.png");
    console->newDeviceSheet()->reject();

    // The New VLAN sheet with its error.
    VLANEditorSheet vlan(*model, VLANEditorSheet::Mode::create(std::string("en7")), &window);
    QTest::keyClicks(vlan.findChild<QLineEdit*>("tag"), "5000");
    save(vlan, "new-vlan-error.png");
    vlan.reject();

    // The pairing sheet after a failed pairing: the relay on the loopback has no pairing open.
    RelayProgram relay;
    ASSERT_TRUE(relay.start());
    PairSheet pair(*model->windowsRelay(), {"127.0.0.1", relay.httpPort, "STUDIO-PC"}, &window);
    pair.codeField()->setText("123456");
    pair.go();
    ASSERT_TRUE(eventually([&] { return !pair.busy(); }));
    save(pair, "pair-sheet-failure.png");
}

// Run on a 1280 × 800 screen: the scan window opens within it.
TEST_F(TrialScreenshots, ScanWindow) {
    makeModel();
    ModelScanSwitches switches(*model);
    ScanSheet::Context context;
    context.model = model.get();
    context.switches = &switches;
    context.makeScanner = [] {
        auto network = std::make_shared<SystemScanNetwork>([](const std::string&, int, const std::string&) {
            return std::optional<double>();  // nothing is pinged
        });
        return std::make_unique<SubnetScanner>(network, std::make_shared<SystemScanClock>(),
                                               [](std::string_view) { return std::optional<std::string>(); },
                                               [] { return std::vector<ConsoleTemplate>(); });
    };
    context.templates = [] { return std::vector<ConsoleTemplate>(); };
    ScanWindow scan(QString::fromStdString(usbLAN), std::move(context));  // en7: not here, nothing is sent
    scan.show();
    ASSERT_TRUE(eventually([&] { return scan.sheet().scanner().phase().kind == ScanPhase::Kind::done; }));
    save(scan, "scan-window-1280x800.png");
}

}  // namespace

}  // namespace TrialScreenshots
