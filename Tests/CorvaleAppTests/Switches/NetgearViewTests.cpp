// The NETGEAR screen offscreen, with its service talking to fake M4250 switches on 127.0.0.2 (HTTPS,
// certificates made by openssl): adding, signing in, the port grid, confirmations, found switches, host
// requests, removal and the port VLAN editor.
#include "Support/ModelHarness.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QToolButton>

#include <algorithm>
#include <iostream>

#include "Http/TestCertificates.h"
#include "Netgear/FakeNetgearSwitch.h"
#include "Support/FakeDnsSd.h"
#include "Support/FakeNetwork.h"
#include "Support/Screenshot.h"
#include "Switches/NetgearLoginForm.h"
#include "Switches/NetgearPortGrid.h"
#include "Switches/NetgearSwitchDetail.h"
#include "Switches/NetgearView.h"
#include "Switches/PortVLANEditor.h"
#include "Switches/PortVLANSheet.h"
#include "Ui/SymbolText.h"

namespace NetgearViewTests {

namespace {

using State = NetgearService::State;

struct Made {
    QTemporaryDir dir;
    std::optional<FakeHttp::Certificates::Files> files;
};

const Made& certificate() {
    static Made made;
    static bool once = [] {
        made.files = FakeHttp::Certificates::make(made.dir.path(), "switch");
        return true;
    }();
    (void)once;
    return made;
}

const std::string ownMAC = "02:11:22:33:44:aa";

class NetgearViewTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        ASSERT_TRUE(certificate().files) << "openssl could not make the test certificate";
        auto env = environment();
        ServiceInfo wired = FakeNetwork::service("Ethernet", "en0");
        wired.hardware->mac = ownMAC;
        network->setServices({wired});
        FakeNetwork::install(env, network);
        makeModel(std::move(env));
        FakeNetgear::Switch::Options options;
        options.tls = FakeHttp::tlsFromFiles(certificate().files->certificate, certificate().files->key).value_or(QSslConfiguration());
        fake = std::make_unique<FakeNetgear::Switch>(options);
        ASSERT_TRUE(fake->listen());
        NetgearService::Options serviceOptions;
        serviceOptions.port = fake->port();
        serviceOptions.makeDnsSd = [dns = dns] { return dns; };
        netgear = std::make_unique<NetgearService>(serviceOptions);
    }
    void TearDown() override {
        view.reset();
        netgear.reset();
        ModelTest::TearDown();
    }

    void makeView() {
        view = std::make_unique<NetgearView>(*model, *netgear);
        view->resize(1000, 700);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->flush();
    }
    bool until(const std::function<bool()>& condition) {
        return QTest::qWaitFor([&] {
            view->flush();
            return condition();
        }, 30000);
    }
    // Adds 127.0.0.2 by the field and signs in with admin / pw; true once the ports show.
    bool addAndLogIn() {
        QTest::keyClicks(view->addField(), " 127.0.0.2 ");
        QTest::keyClick(view->addField(), Qt::Key_Return);
        if (!until([&] { return view->loginForm() != nullptr; })) return false;
        NetgearLoginForm* form = view->loginForm();
        QTest::keyClicks(form->passwordField(), "pw");
        form->logInButton()->click();
        return until([&] { return view->switchDetail() && !view->switchDetail()->grid()->tiles().empty(); });
    }
    // The "Add" buttons of the found switches now listed (rows drawn before are deleted later).
    std::vector<QPushButton*> foundButtons() const {
        std::vector<QPushButton*> out;
        for (int i = 0; i < view->list()->count(); ++i)
            if (QWidget* row = view->list()->itemWidget(view->list()->item(i)))
                if (auto* add = row->findChild<QPushButton*>("addFound")) out.push_back(add);
        return out;
    }
    const NetgearService::Switch& only() const { return netgear->switches().front(); }
    // Closes the open alert with the button of that text.
    bool answer(const QString& button) {
        if (!until([&] { return view->alert() != nullptr; })) return false;
        for (auto* b : view->alert()->buttons())
            if (b->text() == button || (button == "Cancel" && view->alert()->buttonRole(b) == QMessageBox::RejectRole)) {
                b->click();
                return true;
            }
        return false;
    }

    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    std::shared_ptr<FakeDnsSd> dns = std::make_shared<FakeDnsSd>();
    std::unique_ptr<FakeNetgear::Switch> fake;
    std::unique_ptr<NetgearService> netgear;
    std::unique_ptr<NetgearView> view;
};

TEST_F(NetgearViewTest, AddingByTheFieldThenSigningInShowsTheSwitchsPorts) {
    makeView();
    // Nothing saved: the introduction, "Add" disabled until the text is an address.
    EXPECT_NE(view->introduction(), nullptr);
    EXPECT_EQ(view->list()->count(), 1);  // the "Switches" header alone
    EXPECT_FALSE(view->addButton()->isEnabled());
    QTest::keyClicks(view->addField(), "127.0.0");
    view->flush();
    EXPECT_FALSE(view->addButton()->isEnabled());
    QTest::keyClick(view->addField(), Qt::Key_Return);
    EXPECT_TRUE(netgear->switches().empty());
    EXPECT_EQ(view->addField()->text(), "127.0.0");
    view->addField()->clear();

    ASSERT_TRUE(addAndLogIn());
    EXPECT_EQ(only().host, "127.0.0.2");
    EXPECT_EQ(view->controller().selected(), only().id);
    EXPECT_TRUE(view->addField()->text().isEmpty());
    auto* detail = view->switchDetail();
    EXPECT_EQ(detail->titleLabel()->text(), "Stage rack");
    EXPECT_EQ(detail->identityLabel()->text(),
              "M4250-26G4F-PoE+ \u00B7 127.0.0.2 \u00B7 00:50:c2:aa:bb:cc \u00B7 fw 13.0.5.24 \u00B7 S/N 6LB0001");
    std::vector<std::int64_t> shown;
    for (auto* tile : detail->grid()->tiles()) shown.push_back(tile->port().id);
    EXPECT_EQ(shown, (std::vector<std::int64_t>{1, 3, 5, 24}));
    EXPECT_EQ(detail->poeDrawLabel()->text(), "PoE draw 6.6 W");
    EXPECT_EQ(detail->grid()->tile(1)->poeLine(), "PoE Delivering \u00B7 4.5 W \u00B7 Class 4");
    EXPECT_EQ(detail->grid()->tile(24)->lldpToolTip(), "port 1/0/1 \u00B7 127.0.0.3");
    // The sidebar row: green dot, the name, "model · host", the key mark once the keychain has the login.
    const auto inRow = [&](const char* name) -> QLabel* {
        QWidget* row = view->list()->count() > 1 ? view->list()->itemWidget(view->list()->item(1)) : nullptr;
        return row ? row->findChild<QLabel*>(name) : nullptr;
    };
    ASSERT_TRUE(until([&] { return inRow("keyMark") != nullptr; }));
    EXPECT_EQ(inRow("rowSubtitle")->property("fullText").toString(), QStringLiteral("M4250-26G4F-PoE+ \u00B7 127.0.0.2"));

    // The same address again (a request, here with spaces kept off): no second record.
    model->setHostRequest(SidebarItem::Kind::netgear, "127.0.0.2");
    ASSERT_TRUE(until([&] { return !model->hostRequest(SidebarItem::Kind::netgear); }));
    EXPECT_EQ(netgear->switches().size(), 1u);
}

// A login the keychain refused to keep: the sentence once, on the switch it was entered for, and no key
// mark, as the login is gone after a restart.
TEST_F(NetgearViewTest, ALoginTheKeychainRefusesIsSaidOnceAndGetsNoKeyMark) {
    keychain->setStoresFail(true);
    makeView();
    ASSERT_TRUE(addAndLogIn());
    settleKeychain();
    const QString sentence = QStringLiteral("The login couldn\u2019t be saved in the Keychain, so it is kept only until Vantrel quits.");
    ASSERT_TRUE(until([&] { return view->switchDetail() && view->switchDetail()->statusLine()->text() == sentence; }));
    view->flush();
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("keyMark")), nullptr);

    // Said once: the next message takes its place, and it does not come back.
    netgear->saveConfig(only().id);
    ASSERT_TRUE(until([&] { return view->switchDetail()->statusLine()->text() == "Saved running config to startup"; }));
    view->flush();
    EXPECT_NE(view->switchDetail()->statusLine()->text(), sentence);

    // A login the keychain keeps gets its mark.
    keychain->setStoresFail(false);
    netgear->saveLogin({"admin", "pw"}, only());
    settleKeychain();
    ASSERT_TRUE(until([&] { return view->findChild<QLabel*>(QStringLiteral("keyMark")) != nullptr; }));
}

TEST_F(NetgearViewTest, ConfirmationsSendOnlyOnTheirDestructiveButton) {
    makeView();
    ASSERT_TRUE(addAndLogIn());
    auto* detail = view->switchDetail();
    NetgearPortTile* port3 = detail->grid()->tile(3);
    ASSERT_NE(port3, nullptr);
    const auto entries = port3->menuButton()->menu()->actions();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0]->text(), "Disable Port\u2026");
    // Cancel sends nothing.
    fake->server().clearLog();
    entries[0]->trigger();
    ASSERT_TRUE(until([&] { return view->alert() != nullptr; }));
    EXPECT_EQ(view->alert()->text(), "Disable port 3?");
    ASSERT_TRUE(answer("Cancel"));
    ASSERT_TRUE(until([&] { return !view->controller().confirm(); }));
    EXPECT_TRUE(fake->server().requests("/api/v1/swcfg_port").empty());
    // Disable: the switch gets the write, the green line says so, and the tile turns red.
    entries[0]->trigger();
    ASSERT_TRUE(answer("Disable"));
    ASSERT_TRUE(until([&] { return view->switchDetail() && view->switchDetail()->statusLine()->text() == "Port 3 disabled"; }));
    bool posted = false;
    for (const auto& request : fake->server().requests("/api/v1/swcfg_port")) posted |= request.method == "POST";
    EXPECT_TRUE(posted);
    EXPECT_EQ(fake->ports[3]["adminMode"], false);
    ASSERT_TRUE(until([&] { return view->switchDetail()->grid()->tile(3)->statusText() == "Disabled"; }));
    // The same tile took the new data in place.
    EXPECT_EQ(view->switchDetail()->grid()->tile(3), port3);
}

TEST_F(NetgearViewTest, AnOpenDeviceListSurvivesARefresh) {
    makeView();
    ASSERT_TRUE(addAndLogIn());
    NetgearPortTile* port1 = view->switchDetail()->grid()->tile(1);
    EXPECT_EQ(port1->devicesLink()->text(), "1 device");
    port1->toggleDevices();
    ASSERT_NE(port1->deviceList(), nullptr);
    bool over = false;
    netgear->refresh(only().id, [&] { over = true; });
    ASSERT_TRUE(until([&] { return over; }));
    EXPECT_EQ(view->switchDetail()->grid()->tile(1), port1);
    EXPECT_NE(port1->deviceList(), nullptr);
}

TEST_F(NetgearViewTest, FoundSwitchesRequestsForgettingAndRemoval) {
    QTcpServer second;
    ASSERT_TRUE(second.listen(QHostAddress("127.0.0.3"), 0));
    makeView();
    ASSERT_TRUE(addAndLogIn());
    // Two switches announce themselves; the one already saved is not listed.
    for (const auto& [name, target, address] : {std::tuple{"M4250 Saved", "a.local.", "127.0.0.2"},
                                                 std::tuple{"M4350 FOH", "b.local.", "127.0.0.3"}}) {
        dns->advert(name, 2);
        dns->host(name, target, std::string(address) == "127.0.0.2" ? fake->port() : second.serverPort(), 2);
        dns->address(target, address, false);
    }
    ASSERT_TRUE(until([&] { return netgear->discovered().size() == 2; }));
    ASSERT_TRUE(until([&] { return foundButtons().size() == 1; }));
    foundButtons().front()->click();
    ASSERT_TRUE(until([&] { return netgear->switches().size() == 2; }));
    EXPECT_EQ(netgear->switches()[1].host, "127.0.0.3");
    EXPECT_EQ(view->controller().selected(), netgear->switches()[1].id);
    ASSERT_TRUE(until([&] { return foundButtons().empty(); }));

    // A request for a third address: added and selected once, and the request is taken.
    model->setHostRequest(SidebarItem::Kind::netgear, "127.0.0.9");
    ASSERT_TRUE(until([&] { return netgear->switches().size() == 3; }));
    EXPECT_FALSE(model->hostRequest(SidebarItem::Kind::netgear));
    EXPECT_EQ(view->controller().selected(), netgear->switches()[2].id);

    // "Forget Login" on the first: the form shows at once.
    view->controller().select(netgear->switches()[0].id);
    view->forgetLogin(netgear->switches()[0].id);
    ASSERT_TRUE(until([&] { return view->loginForm() != nullptr; }));
    EXPECT_EQ(view->loginForm()->userField()->text(), "admin");

    // Removing the selected switch of three selects the first of the two left.
    view->controller().select(netgear->switches()[1].id);
    view->askRemove(netgear->switches()[1].id);
    EXPECT_EQ(netgear->switches().size(), 3u);  // nothing removed before the confirmation
    ASSERT_TRUE(answer("Remove"));
    ASSERT_TRUE(until([&] { return netgear->switches().size() == 2; }));
    EXPECT_EQ(view->controller().selected(), netgear->switches()[0].id);
    for (const auto& record : std::vector(netgear->switches())) {
        view->askRemove(record.id);
        ASSERT_TRUE(answer("Remove"));
        ASSERT_TRUE(until([&] { return !view->alert(); }));
    }
    ASSERT_TRUE(until([&] { return view->introduction() != nullptr; }));
}

TEST_F(NetgearViewTest, TheSignInFormRunsOnReturnWhateverTheButtonSays) {
    makeView();
    QTest::keyClicks(view->addField(), "127.0.0.2");
    view->flush();
    view->addButton()->click();
    ASSERT_TRUE(until([&] { return view->loginForm() != nullptr; }));
    NetgearLoginForm* form = view->loginForm();
    EXPECT_EQ(form->errorLine(), nullptr);
    EXPECT_FALSE(form->logInButton()->isEnabled());  // no password yet
    QTest::keyClicks(form->passwordField(), "wrong");
    EXPECT_TRUE(form->logInButton()->isEnabled());
    QPointer<NetgearLoginForm> first(form);
    QTest::keyClick(form->passwordField(), Qt::Key_Return);
    ASSERT_TRUE(until([&] { return !first && view->loginForm() && view->loginForm()->errorLine(); }));
    EXPECT_EQ(static_cast<SymbolText*>(view->loginForm()->errorLine())->text(), "Invalid user name or password");
    EXPECT_TRUE(view->loginForm()->passwordField()->text().isEmpty());
    // Return with an empty password still asks the switch.
    fake->server().clearLog();
    QTest::keyClick(view->loginForm()->passwordField(), Qt::Key_Return);
    ASSERT_TRUE(until([&] { return !fake->server().requests("/api/v1/login").empty(); }));
}

class NetgearVLANEditorTest : public NetgearViewTest {
protected:
    // The sheet of port 7, whose forwarding entry (not learnt) carries this Mac's MAC.
    PortVLANSheet* openPort7() {
        fake->fdb.push_back({{"mac", ownMAC}, {"interface", 7}, {"vlanId", 1}, {"entryType", 2}});
        fake->vlans.erase(30);
        makeView();
        EXPECT_TRUE(addAndLogIn());
        view->controller().editVLAN(7);
        EXPECT_TRUE(until([&] { return view->vlanSheet() && view->vlanSheet()->editor().current(); }));
        return view->vlanSheet();
    }
    bool settled(PortVLANSheet* sheet, const std::vector<std::int64_t>& missing) {
        return until([&] { return sheet->editor().missing() == missing; });
    }
};

// The sheet opens while it reads the port; once the port's fields come, the keyboard is in the first of them
// (the trunk's native VLAN), not on the mode's choice or a button.
TEST_F(NetgearVLANEditorTest, TheKeyboardIsInTheFirstFieldOnceThePortIsRead) {
    PortVLANSheet* sheet = openPort7();
    ASSERT_NE(sheet, nullptr);
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    EXPECT_EQ(QApplication::focusWidget(), sheet->nativeField());
}

TEST_F(NetgearVLANEditorTest, APortTowardThisMacAsksFirstThenCreatesTheMissingVLANs) {
    PortVLANSheet* sheet = openPort7();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->editor().edit().towardThisMac);
    EXPECT_TRUE(sheet->warning()->isVisibleTo(sheet));
    EXPECT_EQ(sheet->applyButton()->text(), "Apply Anyway\u2026");
    EXPECT_EQ(sheet->nowLine()->text(), "Now: trunk, native 1, allowed 10,20,30-35");
    EXPECT_TRUE(sheet->trunkChoice()->isChecked());
    EXPECT_TRUE(sheet->applyButton()->isEnabled());  // the range reads as single numbers: changed
    sheet->allowedField()->setText("30, 31");
    ASSERT_TRUE(settled(sheet, {30, 31}));
    EXPECT_EQ(sheet->missingNote()->text(), "VLAN 30, 31 doesn't exist on this switch yet \u2014 it will be created.");
    sheet->newNameField()->setText("  Dante B ");
    fake->server().clearLog();
    sheet->applyButton()->click();
    auto* risky = sheet->findChild<QMessageBox*>("confirmRisky");
    ASSERT_NE(risky, nullptr);
    EXPECT_EQ(risky->text(), "Change the VLAN on the port this Mac uses?");
    // Cancel writes nothing.
    for (auto* b : risky->buttons())
        if (risky->buttonRole(b) == QMessageBox::RejectRole) b->click();
    ASSERT_TRUE(until([&] { return sheet->findChild<QMessageBox*>("confirmRisky") == nullptr; }));
    EXPECT_TRUE(fake->server().requests("/api/v1/dot1q_sw_port_config").empty());
    sheet->applyButton()->click();
    risky = sheet->findChild<QMessageBox*>("confirmRisky");
    ASSERT_NE(risky, nullptr);
    for (auto* b : risky->buttons())
        if (b->text() == "Apply") b->click();
    ASSERT_TRUE(until([&] { return view->vlanSheet() == nullptr; }));
    EXPECT_EQ(fake->vlans[30], "Dante B");
    EXPECT_EQ(fake->vlans[31], "Dante B");
    EXPECT_EQ(fake->portVLANs[7]["allowedVlanList"], nlohmann::json::array({"30", "31"}));
    EXPECT_FALSE(view->controller().vlanEdit());
    ASSERT_TRUE(until([&] { return view->switchDetail() && view->switchDetail()->unsavedBanner()->isVisibleTo(view->switchDetail()); }));
}

TEST_F(NetgearVLANEditorTest, ALookupForAnOlderDraftNeverSetsMissing) {
    makeView();
    ASSERT_TRUE(addAndLogIn());
    // Lookups answer when the test says, in the order it chooses.
    std::vector<std::pair<std::int64_t, std::function<void(const std::optional<std::string>&)>>> held;
    PortVLANEditor editor(*netgear, {only().id, 7, false}, nullptr, [&](std::int64_t vlan, auto done) {
        held.emplace_back(vlan, std::move(done));
    });
    editor.load();
    ASSERT_TRUE(until([&] { return editor.current().has_value(); }));
    held.clear();  // the check of the draft as read
    auto fields = editor.fields();
    fields.allowed = "31";
    editor.setFields(fields);  // looks up 1 (native), then 31
    fields.allowed = "20";
    editor.setFields(fields);  // looks up 1, then 20
    ASSERT_EQ(held.size(), 2u);
    auto older = std::move(held[0].second);
    auto newer = std::move(held[1].second);
    held.clear();
    newer(std::string("default"));
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].first, 20);
    held[0].second(std::string("Dante"));
    EXPECT_TRUE(editor.missing().empty());
    // The older check's answers come last: they change nothing, and it asks for nothing more.
    held.clear();
    older(std::string("default"));
    EXPECT_TRUE(held.empty());
    EXPECT_TRUE(editor.missing().empty());
    // The newest draft's own missing VLANs do show.
    fields.allowed = "20, 31";
    editor.setFields(fields);
    while (!held.empty()) {
        auto [vlan, done] = std::move(held.front());
        held.erase(held.begin());
        done(vlan == 31 ? std::nullopt : std::optional<std::string>("x"));
    }
    EXPECT_EQ(editor.missing(), (std::vector<std::int64_t>{31}));
}

TEST_F(NetgearVLANEditorTest, ARefusedWriteSaysSoAndLeavesApplyOn) {
    PortVLANSheet* sheet = openPort7();
    ASSERT_NE(sheet, nullptr);
    FakeHttp::Response refused;
    refused.status = 200;
    refused.body = R"({"resp":{"status":"failure","respCode":7,"respMsg":"Port is a LAG member."}})";
    fake->server().failPath("/api/v1/dot1q_sw_port_config", refused, 5);
    sheet->editor().apply();
    ASSERT_TRUE(until([&] { return sheet->editor().loadError().has_value() && !sheet->editor().busy(); }));
    EXPECT_EQ(*sheet->editor().loadError(), "The switch refused the change \u2014 see the message on the switch page.");
    EXPECT_TRUE(sheet->errorLine()->isVisibleTo(sheet));
    EXPECT_TRUE(sheet->applyButton()->isEnabled());
}

}  // namespace

// Pictures of the screen for people to look at, taken by scripts/screenshot-netgear under a real X server.
// Not part of the suite (disabled); it saves PNGs into $VANTREL_SHOT_DIR.
class NetgearScreenshots : public NetgearViewTest {
protected:
    void save(QWidget& widget, const char* name) {
        view->flush();
        const QString dir = qEnvironmentVariable("VANTREL_SHOT_DIR", QDir::tempPath());
        EXPECT_TRUE(saveScreenshot(widget, dir + "/" + name));
    }
};

TEST_F(NetgearScreenshots, DISABLED_Screen) {
    makeView();
    save(*view, "netgear-introduction.png");
    fake->ports[5]["adminMode"] = false;
    fake->ports[1]["myDesc"] = "Camera 1 — stage left, long description of the feed";
    fake->ports[24]["neighborInfo"]["name"] = "core-switch-b-with-a-very-long-system-name.example";
    fake->fdb.push_back({{"mac", ownMAC}, {"interface", 7}, {"vlanId", 1}, {"entryType", 2}});
    fake->vlans.erase(30);
    ASSERT_TRUE(addAndLogIn());
    // More switches in every state, and found ones.
    netgear->add("10.255.255.1");
    netgear->add("127.0.0.9");
    ASSERT_TRUE(until([&] { return netgear->state(netgear->switches()[2].id).has_value(); }));
    dns->advert("M4250-26G4F-PoE+ (Rack 1 with a long Bonjour name)", 2);
    QTcpServer found;
    ASSERT_TRUE(found.listen(QHostAddress("127.0.0.4"), 0));
    dns->host("M4250-26G4F-PoE+ (Rack 1 with a long Bonjour name)", "r.local.", found.serverPort(), 2);
    dns->address("r.local.", "127.0.0.4", false);
    ASSERT_TRUE(until([&] { return !netgear->discovered().empty(); }));
    view->controller().select(netgear->switches()[0].id);
    ASSERT_TRUE(until([&] { return view->switchDetail() != nullptr; }));
    view->controller().editVLAN(7);
    ASSERT_TRUE(until([&] { return view->vlanSheet() && view->vlanSheet()->editor().current(); }));
    view->vlanSheet()->allowedField()->setText("30, 31");
    ASSERT_TRUE(until([&] { return view->vlanSheet()->editor().missing().size() == 2; }));
    save(*view->vlanSheet(), "netgear-vlan-editor.png");
    bool written = false;
    view->vlanSheet()->editor().apply();
    written = until([&] { return !view->vlanSheet(); });
    EXPECT_TRUE(written);
    view->switchDetail()->grid()->tile(1)->toggleDevices();
    save(*view, "netgear-detail.png");
    auto* list = view->switchDetail()->grid()->tile(1)->deviceList();
    if (list) save(*list, "netgear-device-list.png");
    view->controller().ask(NetgearRules::Pending::poe(netgear->switches()[0].id, 3, false));
    ASSERT_TRUE(until([&] { return view->alert() != nullptr; }));
    save(*view->alert(), "netgear-alert.png");
    answer("Cancel");
    view->controller().select(netgear->switches()[2].id);
    netgear->forgetLogin(netgear->switches()[2]);
    ASSERT_TRUE(until([&] { return view->loginForm() != nullptr; }));
    QTest::keyClicks(view->loginForm()->passwordField(), "wrong");
    view->loginForm()->go();
    ASSERT_TRUE(until([&] { return view->loginForm() && view->loginForm()->errorLine(); }));
    save(*view, "netgear-sign-in.png");
    // The first switch fails its next read: red dot, the orange line above its last ports.
    FakeHttp::Response broken;
    broken.status = 500;
    fake->server().failPath("/api/v1/device_info", broken, 3);
    view->controller().select(netgear->switches()[0].id);
    bool over = false;
    netgear->refresh(netgear->switches()[0].id, [&] { over = true; });
    ASSERT_TRUE(until([&] { return over; }));
    save(*view, "netgear-failed.png");
}

// By hand (disabled): the longest main-thread stall of a redraw with 50 saved switches in the sidebar and a
// 52-port switch on screen, and of the first drawing of its grid. Prints the figures; asserts nothing on time.
TEST_F(NetgearViewTest, DISABLED_BenchmarkSidebarAndGridRedraw) {
    for (int port = 1; port <= 52; ++port)
        fake->ports[port] = {{"portId", port}, {"myDesc", "Port " + std::to_string(port)}, {"adminMode", true},
                             {"status", port % 3 == 0 ? 1 : 0}, {"speed", 7}, {"poeStatus", 2}, {"vlans", {1, 20}}};
    makeView();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(addAndLogIn());
    for (int i = 0; i < 49; ++i) netgear->add("10.255.0." + std::to_string(i + 1));
    ASSERT_TRUE(until([&] { return netgear->switches().size() == 50; }));
    view->controller().select(netgear->switches()[0].id);
    view->flush();
    std::vector<double> sidebar, grid;
    for (int round = 0; round < 20; ++round) {
        emit netgear->changed();
        clock.restart();
        view->flush();
        sidebar.push_back(clock.nsecsElapsed() / 1e6);
        bool over = false;
        netgear->refresh(netgear->switches()[0].id, [&] { over = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return over; }, 30000));
        clock.restart();
        view->flush();
        grid.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(sidebar.begin(), sidebar.end());
    std::sort(grid.begin(), grid.end());
    std::cout << "redraw after a change (50 switches, 52 tiles): median " << sidebar[sidebar.size() / 2] << " ms, max "
              << sidebar.back() << " ms\n"
              << "redraw after a refresh of the 52-port switch: median " << grid[grid.size() / 2] << " ms, max " << grid.back()
              << " ms\n";
}

}  // namespace NetgearViewTests
