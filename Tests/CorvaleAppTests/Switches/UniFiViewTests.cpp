// The UniFi screen, offscreen, against the fake cloud and the simulated Mac, whose router is 127.0.0.5
// (MAC 02:00:7f:00:00:05 in its ARP table): connect, the site found by the router, the device pane with
// its port table, confirmations, the client list, the site picker and the device links' cards.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Support/KeychainSupport.h"
#include "Support/StandInSupport.h"
#include "Switches/DeviceLink.h"
#include "Switches/SitePicker.h"
#include "Switches/UniFiClientList.h"
#include "Switches/UniFiPortTable.h"
#include "Switches/UniFiTestAccount.h"
#include "Switches/UniFiView.h"

namespace {

using Json = nlohmann::json;
const std::string standInRouter = "02:00:7f:00:00:05";

class UniFiView_ : public StandIn {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        Defaults::setFolder(folder.path());
        Keychain::setBackend(keychain);
        ASSERT_TRUE(UniFiTest::certificates().ok) << "openssl could not make the test certificates";
        resetTo("unifi-state.json");
        cloud = std::make_unique<FakeUniFi::Cloud>(FakeUniFi::Cloud::Options{
            QHostAddress(QStringLiteral("127.0.0.1")), 0, UniFiTest::certificates().tls, UniFiTest::apiKey});
        UniFiTest::fill(*cloud);
        // The site's gateway is the simulated Mac's router.
        cloud->sites[0]["meta"]["gatewayMac"] = standInRouter;
        ASSERT_TRUE(cloud->listen());
    }
    void TearDown() override {
        view.reset();
        service.reset();
        Keychain::setBackend(nullptr);
    }

    void makeService() {
        UniFiService::Options options;
        options.siteManagerBase = cloud->base();
        options.extraCACertificates = UniFiTest::certificates().trusted;
        options.ping = [pinged = pinged](const std::string& host) {
            std::lock_guard lock(pinged->lock);
            pinged->hosts.push_back(host);
        };
        service = std::make_unique<UniFiService>(options);
    }

    void makeView() {
        UniFiView::Options options;
        options.card = [this](const DeviceLink::Card& card, QWidget* parent) -> QWidget* {
            cards.push_back(card);
            return new QLabel(QString::fromStdString(card.name), parent);
        };
        options.openURL = [this](const QUrl& url) { opened << url; };
        view = std::make_unique<UniFiView>(*service, options);
        view->resize(1100, 700);
    }

    // Types the key and presses Connect, then waits for the site to be found and loaded.
    void connectThroughTheScreen() {
        type(view->keyField(), QStringLiteral("  ") + QString::fromStdString(UniFiTest::apiKey) + "  ");
        ASSERT_TRUE(view->connectButton()->isEnabled());
        view->connectButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return service->portMapUpdated().has_value() && !service->busy(); }, 60000));
        view->refresh();
    }

    static void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, text);
    }

    static QAbstractButton* button(QMessageBox* box, const QString& text) {
        for (QAbstractButton* candidate : box->buttons())
            if (candidate->text() == text) return candidate;
        return nullptr;
    }

    QTemporaryDir folder;
    std::shared_ptr<MemoryKeychainBackend> keychain = std::make_shared<MemoryKeychainBackend>();
    std::unique_ptr<FakeUniFi::Cloud> cloud;
    std::unique_ptr<UniFiService> service;
    std::unique_ptr<UniFiView> view;
    struct Pinged {
        std::mutex lock;
        std::vector<std::string> hosts;
    };
    std::shared_ptr<Pinged> pinged = std::make_shared<Pinged>();
    std::vector<DeviceLink::Card> cards;
    QList<QUrl> opened;
};

TEST_F(UniFiView_, TheRoutersMACComesFromTheRoutePingAndARPTools) {
    mac.clearLog();
    std::vector<std::string> hosts;
    EXPECT_EQ(UniFiService::gatewayMAC([&](const std::string& host) { hosts.push_back(host); }), standInRouter);
    EXPECT_EQ(hosts, (std::vector<std::string>{"127.0.0.5"}));
    EXPECT_EQ(calls(), (std::vector<std::vector<std::string>>{{"route", "-n", "get", "default"}, {"arp", "-n", "127.0.0.5"}}));

    // A gateway that is no address: neither ping nor arp.
    ASSERT_EQ(mac.ctl({"fail-next", "route", "  interface: utun3\n    gateway: link#12"}).exitCode, 0);
    mac.clearLog();
    hosts.clear();
    EXPECT_EQ(UniFiService::gatewayMAC([&](const std::string& host) { hosts.push_back(host); }), std::nullopt);
    EXPECT_TRUE(hosts.empty());
    EXPECT_EQ(calls(), (std::vector<std::vector<std::string>>{{"route", "-n", "get", "default"}}));

    // No default route at all.
    ASSERT_EQ(mac.ctl({"link", "en7", "down"}).exitCode, 0);
    EXPECT_EQ(UniFiService::gatewayMAC({}), std::nullopt);
}

TEST_F(UniFiView_, ConnectFindsTheSiteAndAConfirmedPowerCycleReachesTheSwitch) {
    makeService();
    makeView();
    EXPECT_TRUE(view->showsConnectScreen());
    view->show();
    // No key: showing the screen starts nothing.
    QCoreApplication::processEvents();
    EXPECT_TRUE(cloud->server().requests().isEmpty());
    type(view->keyField(), QStringLiteral("   "));
    EXPECT_FALSE(view->connectButton()->isEnabled());

    connectThroughTheScreen();
    EXPECT_FALSE(view->showsConnectScreen());
    EXPECT_TRUE(view->keyField()->text().isEmpty());
    EXPECT_EQ(keychain->items().at(0).secret, UniFiTest::apiKey);
    EXPECT_EQ(service->gatewayMAC(), standInRouter);
    EXPECT_EQ(pinged->hosts, (std::vector<std::string>{"127.0.0.5"}));
    EXPECT_EQ(view->headerTitle(), QStringLiteral("Stage UDM \u203A Main stage"));
    EXPECT_EQ(view->headerCaption(),
              QStringLiteral("Matched by router MAC \u00B7 router 02:00:7f:00:00:05 \u00B7 2 consoles"));
    EXPECT_FALSE(view->showsNoSitePane());
    // The devices arrived after the screen was shown: the first one with ports is selected.
    EXPECT_EQ(view->selectedDevice(), "gw");
    EXPECT_EQ(view->detailTitle(), QStringLiteral("Stage gateway"));
    EXPECT_EQ(view->deviceList()->item(0)->text(), QStringLiteral("Devices (3)"));
    EXPECT_EQ(view->deviceList()->item(view->deviceList()->count() - 1)->text(), QStringLiteral("All clients (3)"));

    view->setSelectedDevice(std::string("d1"));
    view->refresh();
    EXPECT_EQ(view->detailTitle(), QStringLiteral("Stage switch"));
    ASSERT_TRUE(view->portTable());
    EXPECT_EQ(view->portTable()->columns(), (QStringList{"Port", "Link", "PoE", "VLAN", "Connected"}));
    QToolButton* cycle = view->portTable()->powerCycleButton(7);
    ASSERT_TRUE(cycle);
    EXPECT_TRUE(cycle->isEnabled());
    EXPECT_FALSE(view->portTable()->powerCycleButton(2));

    // Cancel sends nothing.
    cycle->click();
    ASSERT_TRUE(view->confirmation());
    EXPECT_EQ(view->confirmation()->text(), QStringLiteral("Power-cycle PoE on Stage switch port 7?"));
    ASSERT_TRUE(view->confirm());
    EXPECT_EQ(view->confirm()->id(), "pcd17");
    button(view->confirmation(), QStringLiteral("Cancel"))->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->confirm());
    EXPECT_TRUE(cloud->actions.empty());

    // Confirmed: the POST reaches the switch, and the header says so.
    view->portTable()->powerCycleButton(7)->click();
    ASSERT_TRUE(view->confirmation());
    button(view->confirmation(), QStringLiteral("Power-Cycle"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cloud->actions.empty() && !service->busy(); }, 60000));
    EXPECT_EQ(cloud->actions[0].device, "d1");
    EXPECT_EQ(cloud->actions[0].port, 7);
    EXPECT_EQ(cloud->actions[0].body, R"({"action":"POWER_CYCLE"})");
    view->refresh();
    EXPECT_EQ(view->headerMessage(), QStringLiteral("Power-cycled PoE on Stage switch port 7."));

    // A restart asks first too; "Restart…" waits while the service is busy.
    view->restartButton()->click();
    ASSERT_TRUE(view->confirmation());
    EXPECT_EQ(view->confirmation()->text(), QStringLiteral("Restart Stage switch?"));
    button(view->confirmation(), QStringLiteral("Cancel"))->click();
    service->loadCurrent();
    view->refresh();
    EXPECT_FALSE(view->restartButton()->isEnabled());
    EXPECT_TRUE(view->refreshButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service->busy(); }, 60000));
    EXPECT_EQ(cloud->actions.size(), 1u);
}

TEST_F(UniFiView_, TheDevicePaneAndTheClientList) {
    keychain->store(UniFiService::keychainService, UniFiService::keychainAccount, "l", UniFiTest::apiKey);
    makeService();
    makeView();
    view->show();  // with a key and no consoles: connects
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->portMapUpdated().has_value() && !service->busy(); }, 60000));
    view->refresh();

    // The access point has no ports: its clients are listed under it, by name.
    view->setSelectedDevice(std::string("ap1"));
    view->refresh();
    EXPECT_FALSE(view->portTable());
    const QStringList texts = [&] {
        QStringList out;
        for (QLabel* label : view->devicePane()->findChildren<QLabel*>()) out << label->text();
        return out;
    }();
    EXPECT_TRUE(texts.contains("Connected through this device (1)"));
    EXPECT_TRUE(texts.contains("This console doesn't report port numbers for clients, only which device they're connected through."));
    auto links = view->devicePane()->findChildren<DeviceLink*>();
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0]->attached().symbol, "wifi");
    links[0]->open();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0], (DeviceLink::Card{"Stage manager phone", std::string("10.1.0.50"), "aabbcc000050",
                                          std::string("Crew Wi-Fi"), std::string("Foyer AP"), false}));
    EXPECT_TRUE(links[0]->showing());

    // The switch: its ports list what is plugged in, named and linked to their cards.
    view->setSelectedDevice(std::string("d1"));
    view->refresh();
    ASSERT_TRUE(view->portTable());
    std::vector<std::string> attached;
    for (DeviceLink* link : view->portTable()->findChildren<DeviceLink*>()) attached.push_back(link->attached().name);
    EXPECT_EQ(attached, (std::vector<std::string>{"Camera 3", "Lighting desk"}));
    for (DeviceLink* link : view->portTable()->findChildren<DeviceLink*>())
        if (link->attached().name == "Lighting desk") link->open();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[1].location, "Stage switch \u00B7 port 7");
    EXPECT_EQ(cards[1].network, "Stage \u00B7 VLAN 20");
    EXPECT_FALSE(cards[1].isUniFi);

    // All clients, searched; the search stays while the user looks elsewhere.
    view->setSelectedDevice(std::string("__clients"));
    view->refresh();
    EXPECT_EQ(view->detailTitle(), QStringLiteral("All clients"));
    UniFiClientList* list = view->clientList();
    EXPECT_EQ(list->model()->rowCount(), 3);
    type(list->searchField(), QStringLiteral("wire"));
    EXPECT_EQ(list->model()->rowCount(), 3);
    type(list->searchField(), QStringLiteral("CAMERA"));
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->data(list->model()->index(0, UniFiClientModel::place), Qt::DisplayRole).toString(),
              QStringLiteral("via Stage switch"));
    EXPECT_EQ(list->model()->data(list->model()->index(0, UniFiClientModel::network), Qt::DisplayRole).toString(),
              QStringLiteral("Stage \u00B7 20"));
    list->openCard(0);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[2].name, "Camera 3");
    EXPECT_EQ(cards[2].location, "Stage switch");
    view->setSelectedDevice(std::string("d1"));
    view->refresh();
    view->setSelectedDevice(std::string("__clients"));
    view->refresh();
    EXPECT_EQ(view->clientSearch(), QStringLiteral("CAMERA"));
    EXPECT_EQ(list->model()->rowCount(), 1);

    // The devices reload without the selected one: the first device with ports is picked; all clients stays.
    view->setSelectedDevice(std::string("d1"));
    view->refresh();
    cloud->consoles["C1"].sites[0].devices.erase(cloud->consoles["C1"].sites[0].devices.begin() + 1);
    bool over = false;
    service->loadCurrent([&] { over = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return over; }, 60000));
    view->refresh();
    EXPECT_EQ(view->selectedDevice(), "gw");
    view->setSelectedDevice(std::string("__clients"));
    view->refresh();
    over = false;
    service->loadCurrent([&] { over = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return over; }, 60000));
    view->refresh();
    EXPECT_EQ(view->selectedDevice(), "__clients");
}

TEST_F(UniFiView_, TheSitePickerAndRemovingTheKey) {
    keychain->store(UniFiService::keychainService, UniFiService::keychainAccount, "l", UniFiTest::apiKey);
    cloud->sites[0]["meta"].erase("gatewayMac");  // nothing names this router
    // The first load asks each console, and Office does not answer; the second lists the account's sites.
    cloud->server().failPath("/v1/sites", FakeHttp::Response::json("{}", 500));
    cloud->consoles["C2"].answers = false;
    makeService();
    makeView();
    view->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service->busy() && !service->consoles().empty(); }, 60000));
    bool over = false;
    service->connectAccount([&] { over = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return over; }, 60000));
    view->refresh();
    EXPECT_TRUE(view->showsNoSitePane());
    EXPECT_EQ(view->noSiteText(), QStringLiteral("No site on this account has this network's router \u2014 pick the site."));
    EXPECT_TRUE(view->chooseSiteButton()->isVisibleTo(view.get()));
    EXPECT_TRUE(view->changeSiteButton()->isEnabled());

    view->chooseSiteButton()->click();
    ASSERT_TRUE(view->sitePicker());
    SitePicker* picker = view->sitePicker();
    EXPECT_EQ(picker->texts(), (QStringList{"Office \u2014 not reachable", "Office", "Stage UDM", "Main stage"}));
    EXPECT_EQ(picker->footer(), QStringLiteral("2 sites \u00B7 2 consoles"));
    type(picker->searchField(), QStringLiteral("nothing"));
    EXPECT_EQ(picker->texts(), QStringList{});
    EXPECT_EQ(picker->emptyText(), QString());
    ASSERT_TRUE(picker->pick("C1|sm-1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->choosingSite(); }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->current() && service->portMapUpdated() && !service->busy(); }, 60000));
    view->refresh();
    EXPECT_EQ(service->matchNote(), "Chosen manually (remembered for this network)");
    EXPECT_EQ(view->headerTitle(), QStringLiteral("Stage UDM \u203A Main stage"));

    // "Remove API key": the connect screen again, and showing it again connects nothing.
    QAction* remove = view->menu()->actions().last();
    EXPECT_EQ(remove->text(), QStringLiteral("Remove API key"));
    remove->trigger();
    view->refresh();
    EXPECT_TRUE(view->showsConnectScreen());
    cloud->server().clearLog();
    view->hide();
    view->show();
    settleKeychain();
    QCoreApplication::processEvents();
    EXPECT_TRUE(cloud->server().requests().isEmpty());
    view->documentationLink()->click();
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QString::fromUtf8(UniFi::apiDocumentation))}));
}

// A key the keychain did not have at start-up (stored by another run, or its keyring still locked) is
// found when the tool is opened.
TEST_F(UniFiView_, OpeningTheToolReadsTheKeyAgain) {
    makeService();
    service->reloadKey();
    settleKeychain();
    makeView();
    EXPECT_TRUE(view->showsConnectScreen());
    keychain->store(UniFiService::keychainService, UniFiService::keychainAccount, "l", UniFiTest::apiKey);
    view->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->portMapUpdated().has_value() && !service->busy(); }, 60000));
    view->refresh();
    EXPECT_FALSE(view->showsConnectScreen());
    EXPECT_EQ(view->headerTitle(), QStringLiteral("Stage UDM \u203A Main stage"));
}

// A key the keychain does not keep connects all the same, and the page says once, where the key was pasted,
// that it lasts only until Vantrel quits.
TEST_F(UniFiView_, AKeyTheKeychainDoesNotKeepConnectsAndIsSaidOnce) {
    const QString sentence =
        QStringLiteral("The API key couldn\u2019t be saved in the Keychain, so it is kept only until Vantrel quits.");
    const std::vector<std::pair<const char*, std::function<void(MemoryKeychainBackend&)>>> faults = {
        {"refuses stores", [](MemoryKeychainBackend& k) { k.setStoresFail(true); }},
        {"out of reach", [](MemoryKeychainBackend& k) { k.setUnreachable(true); }},
    };
    for (const auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        view.reset();
        service.reset();
        keychain = std::make_shared<MemoryKeychainBackend>();
        Keychain::setBackend(keychain);
        fault(*keychain);
        makeService();
        makeView();
        view->show();
        settleKeychain();
        view->refresh();
        ASSERT_TRUE(view->showsConnectScreen());

        connectThroughTheScreen();
        EXPECT_FALSE(view->showsConnectScreen());
        EXPECT_EQ(view->headerTitle(), QStringLiteral("Stage UDM \u203A Main stage"));
        EXPECT_EQ(view->headerMessage(), sentence);
        EXPECT_TRUE(keychain->items().empty());

        // Once: the next message takes its place, and re-detecting the site neither brings it back nor
        // loses the key.
        const auto& devices = service->devices();
        const auto stageSwitch = std::find_if(devices.begin(), devices.end(), [](const auto& d) { return d.id == "d1"; });
        ASSERT_NE(stageSwitch, devices.end());
        service->powerCycle(*stageSwitch, 7);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !cloud->actions.empty() && !service->busy(); }, 60000));
        view->refresh();
        EXPECT_EQ(view->headerMessage(), QStringLiteral("Power-cycled PoE on Stage switch port 7."));
        view->menu()->actions().first()->trigger();
        settleKeychain();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !service->busy(); }, 60000));
        view->refresh();
        EXPECT_FALSE(view->showsConnectScreen());
        EXPECT_NE(view->headerMessage(), sentence);
        EXPECT_EQ(service->error(), std::nullopt);
        cloud->actions.clear();
    }
}

// While the keyring waits for its unlock window, the page says it waits for the Keychain rather than
// asking for a key as if none were stored; once the keychain answers, the screen for what it holds.
TEST_F(UniFiView_, WhileTheKeychainWaitsThePageSaysSo) {
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "a key stored" : "no key stored");
        view.reset();
        service.reset();
        keychain = std::make_shared<MemoryKeychainBackend>();
        Keychain::setBackend(keychain);
        if (stored) keychain->store(UniFiService::keychainService, UniFiService::keychainAccount, "l", UniFiTest::apiKey);
        keychain->hold();
        makeService();
        service->reloadKey();  // as the application model does at start-up
        makeView();
        view->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return keychain->waitingCalls() == 1; }, 60000));
        view->refresh();
        EXPECT_FALSE(view->showsConnectScreen());
        EXPECT_FALSE(view->keyField()->isVisibleTo(view.get()));
        EXPECT_TRUE(view->showsWaitingForKeychain());
        const auto labels = view->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* label) {
            return label->text() == QStringLiteral("Waiting for the Keychain\u2026") && label->isVisibleTo(view.get());
        }));

        keychain->release();
        settleKeychain();
        view->refresh();
        EXPECT_FALSE(view->showsWaitingForKeychain());
        EXPECT_EQ(view->showsConnectScreen(), !stored);
        if (stored) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return service->portMapUpdated().has_value() && !service->busy(); }, 60000));
            view->refresh();
            EXPECT_EQ(view->headerTitle(), QStringLiteral("Stage UDM \u203A Main stage"));
        }
    }
}

TEST_F(UniFiView_, ThePickerWhileNothingIsListedYet) {
    makeService();
    SitePicker picker(*service, {});
    EXPECT_EQ(picker.emptyText(), QStringLiteral("No sites found on this account."));
    EXPECT_EQ(picker.footer(), QStringLiteral("0 sites \u00B7 0 consoles"));
}

// All clients, drawn as the device pane draws its client rows: no header row; the name, the address 120
// wide, the MAC address 130 wide; the network column 130 wide only for a client on a known network, the
// place moving up without it; the name a link under the pointing hand that opens the client's card.
TEST(UniFiClientList, RowsAsTheDevicePaneDrawsThem) {
    std::vector<DeviceLink::Card> cards;
    UniFiClientList list(QStringLiteral("All clients"), [&](const DeviceLink::Card& card, QWidget* parent) -> QWidget* {
        cards.push_back(card);
        return new QLabel(QStringLiteral("card"), parent);
    });
    list.resize(1000, 400);
    UniFi::Device ap;
    ap.id = "ap";
    ap.name = "Foyer AP";
    const std::vector<UniFi::Client> clients{
        {"1", "Stage manager phone", "WIRELESS", "10.1.0.50", "AA:BB:CC:00:00:50", "ap", std::nullopt},
        {"2", "Desk", "WIRED", "10.1.0.7", "00:1b:21:00:00:07", "ap", std::nullopt},
        {"3", "Printer", "WIRED", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    list.setClients(clients, {ap}, {{"aabbcc000050", UniFi::ClientNetwork{"Stage", 20}}});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    for (QHeaderView* header : list.findChildren<QHeaderView*>()) EXPECT_FALSE(header->isVisible());
    ASSERT_EQ(list.model()->rowCount(), 3);
    const UniFiClientList::Cells phone = list.cells(0), desk = list.cells(1), printer = list.cells(2);
    for (const auto& cells : {phone, desk, printer}) {
        EXPECT_GE(cells.name.width(), 160);
        EXPECT_EQ(cells.address.width(), 120);
        EXPECT_EQ(cells.address.left(), cells.name.right() + 1 + 10);
        EXPECT_EQ(cells.mac.width(), 130);
        EXPECT_EQ(cells.mac.left(), cells.address.right() + 1 + 10);
    }
    ASSERT_TRUE(phone.network);
    EXPECT_EQ(phone.network->width(), 130);
    EXPECT_EQ(phone.network->left(), phone.mac.right() + 1 + 10);
    ASSERT_TRUE(phone.place);
    EXPECT_EQ(phone.place->left(), phone.network->right() + 1 + 10);
    EXPECT_FALSE(desk.network);
    ASSERT_TRUE(desk.place);
    EXPECT_EQ(desk.place->left(), desk.mac.right() + 1 + 10) << "without a network the place takes its room";
    EXPECT_FALSE(printer.network);
    EXPECT_FALSE(printer.place);

    // The pointing hand over a linked name only.
    QWidget* viewport = list.list()->viewport();
    const auto move = [&](const QPoint& at) {
        QMouseEvent event(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
        return viewport->cursor().shape();
    };
    EXPECT_EQ(move(phone.name.center()), Qt::PointingHandCursor);
    EXPECT_EQ(move(phone.address.center()), Qt::ArrowCursor);
    EXPECT_EQ(move(desk.name.center()), Qt::PointingHandCursor);
    EXPECT_EQ(move(printer.name.center()), Qt::ArrowCursor) << "a client without a MAC address has no card";

    // A click on the name opens the card; on the rest of the row, nothing.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, phone.mac.center());
    EXPECT_TRUE(cards.empty());
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, phone.name.center());
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0], (DeviceLink::Card{"Stage manager phone", std::string("10.1.0.50"), "aabbcc000050",
                                          std::string("Stage \u00B7 VLAN 20"), std::string("Foyer AP"), false}));
}

TEST(UniFiDeviceLink, ShowsItsSymbolNameAndAddressAndHandsItsCard) {
    std::vector<DeviceLink::Card> cards;
    auto factory = [&](const DeviceLink::Card& card, QWidget* parent) -> QWidget* {
        cards.push_back(card);
        return new QLabel(QStringLiteral("card"), parent);
    };
    UniFiScreen::Attached unifi{"74acb9000002", "Stage switch", std::string("10.1.0.2"), true, std::nullopt, std::nullopt};
    DeviceLink withIP(unifi, "", true, factory);
    EXPECT_EQ(withIP.findChild<QLabel*>(QStringLiteral("ip"))->text(), QStringLiteral("10.1.0.2"));
    EXPECT_EQ(withIP.findChildren<QLabel*>().first()->accessibleName(), QStringLiteral("point.3.connected.trianglepath.dotted"));
    EXPECT_FALSE(withIP.showing());
    withIP.open();
    EXPECT_TRUE(withIP.showing());
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0], (DeviceLink::Card{"Stage switch", std::string("10.1.0.2"), "74acb9000002", std::nullopt, std::nullopt, true}));
    withIP.popover()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !withIP.showing(); }, 60000));

    UniFiScreen::Attached plain{"001b21000007", "Desk", std::nullopt, false, std::string("Stage"), std::nullopt};
    DeviceLink noIP(plain, "Stage switch \u00B7 port 7", true, factory);
    EXPECT_FALSE(noIP.findChild<QLabel*>(QStringLiteral("ip")));
    EXPECT_EQ(noIP.findChildren<QLabel*>().first()->accessibleName(), QStringLiteral("cable.connector"));
    EXPECT_EQ(noIP.card().location, "Stage switch \u00B7 port 7");
}

}  // namespace
