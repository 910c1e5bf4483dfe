// Pictures of the UniFi screen for people to look at, taken by scripts/screenshot-unifi under a real X
// server. Not part of the suite (disabled); it saves PNGs into $VANTREL_SHOT_DIR. The account is the fake
// cloud's, with a few long names; the router MAC is given, so nothing runs the system's tools.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "Console/DeviceInfoCard.h"
#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Support/KeychainSupport.h"
#include "Support/Screenshot.h"
#include "Switches/DeviceLink.h"
#include "Switches/SitePicker.h"
#include "Switches/UniFiPortTable.h"
#include "Switches/UniFiTestAccount.h"
#include "Switches/UniFiView.h"

namespace {

class UniFiScreenshots : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        Defaults::setFolder(folder.path());
        Keychain::setBackend(keychain);
        ASSERT_TRUE(UniFiTest::certificates().ok);
        cloud = std::make_unique<FakeUniFi::Cloud>(FakeUniFi::Cloud::Options{
            QHostAddress(QStringLiteral("127.0.0.1")), 0, UniFiTest::certificates().tls, UniFiTest::apiKey});
        UniFiTest::fill(*cloud);
        auto& site = cloud->consoles["C1"].sites[0];
        site.clients[0]["name"] = "Lighting desk (front of house, grandMA3 full-size with the second wing)";
        site.clients.push_back(UniFiTest::client("c4", "Comms base station", "WIRED", "10.1.0.22", "00:1b:21:00:00:04", "d1"));
        site.stations.push_back({{"mac", "00:1b:21:00:00:04"}, {"sw_mac", "74:ac:b9:00:00:02"}, {"sw_port", 7}, {"is_wired", true},
                                 {"network", "Stage"}, {"vlan", 20}});
        for (int i = 0; i < 40; ++i)
            site.clients.push_back(UniFiTest::client("w" + std::to_string(i), "Crew phone " + std::to_string(i + 1), "WIRELESS",
                                                     "10.1.1." + std::to_string(i + 10),
                                                     "aa:bb:cc:00:01:" + QString::number(i, 16).rightJustified(2, '0').toStdString(),
                                                     "ap1"));
        ASSERT_TRUE(cloud->listen());
    }
    void TearDown() override { Keychain::setBackend(nullptr); }

    std::unique_ptr<UniFiService> service(std::optional<std::string> router = UniFiTest::routerMAC) {
        UniFiService::Options options;
        options.siteManagerBase = cloud->base();
        options.extraCACertificates = UniFiTest::certificates().trusted;
        options.readGatewayMAC = [router] { return router; };
        return std::make_unique<UniFiService>(options);
    }

    static DeviceLink::CardFactory cards() {
        return [](const DeviceLink::Card& card, QWidget* parent) -> QWidget* {
            DeviceInfoCard::Actions actions;
            actions.vendor = [](std::string_view) { return std::optional<std::string>("Intel Corporate"); };
            return new DeviceInfoCard({card.name, card.ip, card.mac, card.network, card.location, card.isUniFi}, actions, parent);
        };
    }

    static void save(QWidget* widget, const char* name) {
        const QString dir = qEnvironmentVariable("VANTREL_SHOT_DIR", QDir::tempPath());
        EXPECT_TRUE(saveScreenshot(*widget, dir + "/" + name));
    }

    QTemporaryDir folder;
    std::shared_ptr<MemoryKeychainBackend> keychain = std::make_shared<MemoryKeychainBackend>();
    std::unique_ptr<FakeUniFi::Cloud> cloud;
};

TEST_F(UniFiScreenshots, DISABLED_Screens) {
    auto unifi = service();
    UniFiView view(*unifi, {cards(), {}});
    view.resize(1180, 720);
    save(&view, "unifi-connect.png");

    unifi->saveKey(UniFiTest::apiKey);
    bool over = false;
    unifi->connectAccount([&] { over = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return over && unifi->portMapUpdated().has_value() && !unifi->busy(); }, 60000));
    view.setSelectedDevice(std::string("d1"));
    view.refresh();
    save(&view, "unifi-port-table.png");

    // A device link's card, beside its link.
    for (DeviceLink* link : view.portTable()->findChildren<DeviceLink*>())
        if (link->attached().name.starts_with("Lighting")) link->open();
    QWidget* popover = nullptr;
    for (DeviceLink* link : view.portTable()->findChildren<DeviceLink*>())
        if (link->popover()) popover = link->popover();
    ASSERT_TRUE(popover);
    save(popover, "unifi-device-card.png");
    popover->close();

    view.setSelectedDevice(std::string("__clients"));
    view.refresh();
    save(&view, "unifi-all-clients.png");
}

TEST_F(UniFiScreenshots, DISABLED_SitePicker) {
    cloud->server().failPath("/v1/sites", FakeHttp::Response::json("{}", 500));
    cloud->consoles["C2"].answers = false;
    cloud->hosts.push_back({{"id", "C3"}, {"reportedState", {{"name", "Touring rack UDM (flight case B, spare)"}}}});
    FakeUniFi::Cloud::Site spare = UniFiTest::office();
    spare.id = "t1";
    spare.name = "Arena load-in";
    cloud->consoles["C3"].sites = {spare};
    auto unifi = service(std::string("02:00:00:00:00:99"));
    unifi->saveKey(UniFiTest::apiKey);
    bool over = false;
    unifi->connectAccount([&] { over = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return over; }, 60000));
    over = false;
    unifi->connectAccount([&] { over = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return over; }, 60000));
    UniFiView view(*unifi, {cards(), {}});
    view.resize(1180, 720);
    save(&view, "unifi-no-site.png");
    view.startChoosingSite();
    ASSERT_TRUE(view.sitePicker());
    save(view.sitePicker(), "unifi-site-picker.png");
}

// The page while the keyring waits for its unlock window, and after a key the keychain would not keep.
TEST_F(UniFiScreenshots, DISABLED_KeychainStates) {
    keychain->hold();
    auto unifi = service();
    unifi->reloadKey();
    UniFiView view(*unifi, {cards(), {}});
    view.resize(1180, 720);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keychain->waitingCalls() == 1; }, 60000));
    view.refresh();
    save(&view, "unifi-waiting-for-keychain.png");
    keychain->release();
    settleKeychain();

    keychain->setUnreachable(true);
    unifi->saveKey(UniFiTest::apiKey);
    bool over = false;
    unifi->connectAccount([&] { over = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return over && unifi->portMapUpdated().has_value() && !unifi->busy(); }, 60000));
    settleKeychain();
    view.setSelectedDevice(std::string("d1"));
    view.refresh();
    save(&view, "unifi-key-not-kept.png");
}

}  // namespace
