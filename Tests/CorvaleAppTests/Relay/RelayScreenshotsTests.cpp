// Pictures of the relay views for people to look at: the Windows PCs tab with one PC answering, one not
// answering and one found, the pairing sheet (a wrong code, and a key the keychain would not keep), and the
// main window showing a Windows adapter. Runs only
// when VANTREL_SCREENSHOT_DIR names a folder (scripts/screenshot-relay, under a virtual X screen).
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include "Relay/NetworkRelayTransport.h"
#include "Relay/PairSheet.h"
#include "Relay/WindowsPCsSettings.h"
#include "Shell/MainWindow.h"
#include "Shell/SettingsWindow.h"
#include "Platform/ToolVisibility.h"
#include "Support/AppShellHarness.h"
#include "Support/FakeNetwork.h"
#include "Support/RelayProgramHarness.h"
#include "Support/Screenshot.h"

namespace {

nlohmann::json adapter(std::string name, std::string description, bool up, std::int64_t speed, bool dhcp,
                       std::vector<std::string> addresses, std::optional<std::string> gateway,
                       std::vector<std::string> dns, std::string mac, bool carries = false) {
    nlohmann::json a{{"name", name},   {"description", description}, {"mac", mac},
                     {"up", up},       {"speedMbps", speed},         {"dhcp", dhcp},
                     {"addresses", addresses}, {"dns", dns},         {"carriesThisConnection", carries}};
    if (gateway) a["gateway"] = *gateway;
    return a;
}

nlohmann::json relayState(std::string id, std::string name, nlohmann::json adapters) {
    nlohmann::json state = RelayProgram::fixtureState();
    state["id"] = id;
    state["name"] = name;
    if (!adapters.is_null()) state["adapters"] = std::move(adapters);
    return state;
}

class RelayScreenshots : public ModelTest {};

TEST_F(RelayScreenshots, SettingsSheetAndMainWindow) {
    const QByteArray folder = qgetenv("VANTREL_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set VANTREL_SCREENSHOT_DIR to take the pictures";
    QDir().mkpath(QString::fromUtf8(folder));
    auto save = [&](QWidget& widget, const char* name) {
        EXPECT_TRUE(saveScreenshot(widget, QDir(QString::fromUtf8(folder)).filePath(name)));
    };

    RelayProgram studio(relayState(
        "RELAY-1", "STUDIO-PC",
        nlohmann::json::array({
            adapter("Ethernet", "Intel(R) Ethernet Connection I219-LM", true, 1000, false, {"10.0.50.21/24"},
                    "10.0.50.1", {"10.0.50.1"}, "00-1A-2B-3C-4D-5E"),
            adapter("Ethernet 2", "Realtek USB 2.5GbE Family Controller", true, 2500, true, {"169.254.12.7/16"},
                    std::nullopt, {}, "00-E0-4C-68-01-02"),
            adapter("vEthernet (Default Switch)", "Hyper-V Virtual Ethernet Adapter", true, 10000, true,
                    {"10.211.55.4/24"}, "10.211.55.1", {"10.211.55.1"}, "00-15-5D-01-02-03", true),
            adapter("Wi-Fi", "Intel(R) Wi-Fi 6E AX211", false, 0, true, {}, std::nullopt, {}, "A4-C3-F0-11-22-33"),
        })));
    RelayProgram booth(relayState("RELAY-2", "BOOTH-PC", nullptr));
    RelayProgram foh(relayState("RELAY-3", "FOH-LAPTOP", nullptr));
    for (RelayProgram* relay : {&studio, &booth, &foh}) ASSERT_TRUE(relay->start());

    auto env = environment();
    FakeNetwork::install(env, std::make_shared<FakeNetwork>());
    NetworkRelayTransport::Options transport;
    transport.aim = [port = foh.udpPort](const std::optional<std::string>&) {
        RelayDiscovery::Aim aim;
        aim.destinations = {"127.0.0.1"};
        aim.port = port;
        return aim;
    };
    env.relayTransport = std::make_unique<NetworkRelayTransport>(transport);
    makeModel(std::move(env));
    WindowsRelayService& service = *model->windowsRelay();
    for (RelayProgram* relay : {&studio, &booth}) {
        ASSERT_TRUE(relay->command("pair 123456"));
        bool done = false;
        service.pair("127.0.0.1", relay->httpPort, "123456", [&](const WindowsRelayService::PairResult& r) {
            EXPECT_TRUE(r.relay) << r.failure.toStdString();
            done = true;
        });
        ASSERT_TRUE(eventually([&] { return done; }));
    }
    ASSERT_TRUE(booth.command("fault status 503"));
    bool refreshed = false;
    service.refresh("RELAY-2", [&] { refreshed = true; });
    ASSERT_TRUE(eventually([&] { return refreshed; }));

    NetworkPreset stage;
    stage.id = Uuid::random();
    stage.name = "Stage LAN";
    stage.service = "win:RELAY-1:Ethernet";
    stage.mode = NetworkPreset::Mode::manual;
    stage.ip = "10.0.50.21";
    stage.subnet = "255.255.255.0";
    stage.router = "10.0.50.1";
    stage.dns = {"10.0.50.1"};
    NetworkPreset office = stage;
    office.id = Uuid::random();
    office.name = "Office DHCP";
    office.mode = NetworkPreset::Mode::dhcp;
    office.ip = office.router = "";
    office.dns = {};
    model->setPresets({stage, office});

    SettingsWindow settings(*model);
    settings.show();
    ASSERT_TRUE(eventually([&] { return settings.findChild<QWidget*>("found:127.0.0.1") != nullptr; }));
    ASSERT_TRUE(eventually([&] { return !service.searching(); }));
    save(settings, "relay-settings-tab.png");

    settings.findChild<QWidget*>("found:127.0.0.1")->findChild<QPushButton*>()->click();
    PairSheet* sheet = settings.windowsPCs()->pairSheet();
    ASSERT_TRUE(sheet);
    sheet->codeField()->setText("12345");
    sheet->go();
    ASSERT_TRUE(eventually([&] { return !sheet->busy(); }));
    sheet->codeField()->setText("123 45");
    save(*sheet, "relay-pair-sheet.png");
    // Paired, with a key the keychain would not keep.
    ASSERT_TRUE(foh.command("pair 654321"));
    keychain->setStoresFail(true);
    sheet->codeField()->setText("654321");
    sheet->go();
    ASSERT_TRUE(eventually([&] { return !sheet->busy() && sheet->keyNotKept(); }));
    save(*sheet, "relay-pair-sheet-key-not-kept.png");
    keychain->setStoresFail(false);
    sheet->reject();
    settings.close();

    auto updater = shell::makeUpdater(false);
    ToolVisibility tools;
    MainWindow window(*model, *updater, tools, MainWindow::Hooks{});
    window.show();
    for (const auto& [key, file] : {std::pair{"win:RELAY-1:Ethernet", "relay-main-ethernet.png"},
                                    std::pair{"win:RELAY-1:Ethernet 2", "relay-main-self-assigned.png"},
                                    std::pair{"win:RELAY-2:Ethernet", "relay-main-unreachable.png"}}) {
        model->setSelection(SidebarItem::remote(key));
        save(window, file);
    }
}

}  // namespace
