// The Dante devices page offscreen, fed by a stand-in for the DNS-SD library and by clock messages handed
// straight to its listener: what the table, the temporary addresses and the footer show, and what the menus do.
#include "Support/ModelHarness.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "BridgeCheck/DanteDevicesView.h"
#include "BridgeCheck/DanteTable.h"
#include "Support/FakeDnsSd.h"
#include "BridgeCheck/MakeReachableSheet.h"
#include "BridgeCheck/Screenshot.h"
#include "Support/FakeNetwork.h"
#include "Support/SteppedClocks.h"

namespace {

using Kind = LinkState::Kind;
using namespace std::chrono_literals;

std::vector<QString> actionTexts(const QMenu& menu) {
    std::vector<QString> out;
    for (QAction* action : menu.actions()) out.push_back(action->isSeparator() ? QStringLiteral("--") : action->text());
    return out;
}

QAction* action(const QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions())
        if (a->text() == text) return a;
    return nullptr;
}

class DanteViewTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        network->setServices({fakeService("Stage", "en7", Kind::connected, "10.0.1.5", "255.255.255.0")});
        auto env = environment();
        FakeNetwork::install(env, network);
        env.runPrivileged = [this](const PrivilegedTask& task, const std::optional<Keychain::Credentials>&,
                                   const AppleScriptHost::Limits&) {
            tasks.push_back(task);
            return ApplyResult::ok();
        };
        makeModel(std::move(env));

        DanteDevicesView::Environment viewEnv;
        viewEnv.browser.dnsSd = dns;
        viewEnv.browser.secondFamilyWait = 10ms;
        viewEnv.ptp.ports = {0};  // a port of its own, no group joined: nothing leaves this computer
        viewEnv.ptp.localAddresses = [] { return std::vector<std::string>(); };
        viewEnv.ptp.now = [this] { return clocks.now<PTP::Time>(); };
        viewEnv.vendor = [](const std::string& mac) -> std::optional<std::string> {
            if (mac.starts_with("00:1d:c1")) return "Audinate";
            return std::nullopt;
        };
        view = std::make_unique<DanteDevicesView>(*model, nullptr, viewEnv);
        view->resize(1000, 600);
    }

    void TearDown() override {
        view.reset();
        ModelTest::TearDown();
    }

    // An advert that resolves to `ip` (none: left unresolved).
    void advert(const std::string& name, std::optional<std::string> ip) {
        dns->advert(name, 7);
        if (!ip) return;
        dns->host(name, name + ".local.", 4440);
        dns->address(name + ".local.", *ip, false);
    }
    void clock(const std::string& ip, bool sync, std::optional<std::string> mac = {}) {
        PTP::Packet packet{2, std::move(mac), sync, false};
        view->ptp().receive(view->ptp().generation(), ip, packet);
    }
    void settle() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }

    QTableWidget* table() const { return view->findChild<QTableWidget*>("table"); }
    QString text(int row, int column) const {
        const auto* item = table()->item(row, column);
        return item ? item->text() : QString();
    }
    QString label(const char* name) const { return view->findChild<QLabel*>(name)->text(); }

    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    std::shared_ptr<FakeDnsSd> dns = std::make_shared<FakeDnsSd>();
    std::vector<PrivilegedTask> tasks;
    SteppedClocks clocks;
    std::unique_ptr<DanteDevicesView> view;
};

TEST_F(DanteViewTest, EmptyStateAndFailures) {
    EXPECT_EQ(label("emptyText"), "Not browsing");
    view->show();
    settle();
    EXPECT_EQ(dns->count("browse", "_netaudio-arc._udp"), 1);
    EXPECT_TRUE(view->ptp().running());
    EXPECT_EQ(label("emptyText"), QString::fromUtf8("Listening for Dante devices\u2026"));
    EXPECT_TRUE(view->findChild<QWidget*>("empty")->isVisible());
    EXPECT_FALSE(table()->isVisible());
    EXPECT_EQ(label("count"), "0 devices");
    EXPECT_FALSE(view->findChild<QToolButton*>("pingMenu")->isVisible());
    EXPECT_FALSE(view->findChild<QWidget*>("failureRow")->isVisible());

    // The listener's failure shows while the browser has none; the browser's takes precedence.
    view->ptp().threadFailed(view->ptp().generation(), "Bad file descriptor");
    settle();
    EXPECT_TRUE(label("failure").contains("Stopped listening for clock packets (UDP 319/320): Bad file descriptor."));
    dns->browseFails(-65563);
    settle();
    EXPECT_TRUE(label("failure").contains("Discovery failed: the service is not running."));
    EXPECT_EQ(label("emptyText"), "Not browsing");

    view->hide();
    EXPECT_FALSE(view->browser().browsing());
    EXPECT_FALSE(view->ptp().running());
}

TEST_F(DanteViewTest, RowsShowNameAddressMakerClockAndReach) {
    view->show();
    advert("Console", "10.0.1.77");
    advert("Amp", std::nullopt);
    clock("10.0.1.77", true, "00:1d:c1:00:00:77");
    clock("192.168.5.7", false, "00:1d:c1:00:00:57");
    settle();

    ASSERT_TRUE(table()->isVisible());
    ASSERT_EQ(table()->rowCount(), 3);
    QStringList headers;
    for (int c = 0; c < table()->columnCount(); ++c) headers << table()->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, (QStringList{"Device Name", "IP Address", "Manufacturer", "Clock", "Reachable via"}));

    EXPECT_EQ(text(0, 0), "Amp");
    EXPECT_EQ(text(0, 1), QString::fromUtf8("resolving\u2026"));
    EXPECT_EQ(text(0, 2), QString::fromUtf8("\u2014"));
    EXPECT_EQ(text(0, 3), QString::fromUtf8("\u2014"));
    EXPECT_EQ(text(0, 4), QString::fromUtf8("\u2014"));

    EXPECT_EQ(text(1, 0), "Console");
    EXPECT_EQ(text(1, 1), "10.0.1.77");
    EXPECT_EQ(text(1, 2), "Audinate");  // from the clock's MAC address
    EXPECT_EQ(text(1, 3), "Leader");
    EXPECT_EQ(table()->item(1, 3)->toolTip(), QString::fromUtf8("Sending PTP Sync \u2014 this device is the clock leader."));
    EXPECT_EQ(text(1, 4), "Stage");
    EXPECT_EQ(table()->cellWidget(1, 4), nullptr);

    EXPECT_EQ(text(2, 0), QString::fromUtf8("Unnamed \u2014 heard on the clock"));
    EXPECT_EQ(text(2, 3), "Follower");
    EXPECT_EQ(text(2, 4), QString::fromUtf8("Off your subnet \u00B7 192.168.5.0/24"));
    ASSERT_NE(table()->cellWidget(2, 4), nullptr);
    EXPECT_NE(table()->cellWidget(2, 4)->findChild<QPushButton*>("makeReachable"), nullptr);

    EXPECT_EQ(label("count"), QString::fromUtf8("3 devices \u00B7 1 outside your subnets"));
    saveScreenshot(*view, "dante-devices");
    auto* menu = view->findChild<QToolButton*>("pingMenu");
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->text(), "Add All to Ping List");

    // The leader's role lapses ten seconds after its last Sync, at the next redraw.
    clocks.advance(10s);
    clock("192.168.5.7", false);
    settle();
    EXPECT_EQ(text(1, 3), "Follower");
}

TEST_F(DanteViewTest, ATemporaryAddressMakesTheDeviceReachable) {
    view->show();
    advert("Console", "10.0.1.77");
    clock("10.0.1.77", true, "00:1d:c1:00:00:77");
    clock("192.168.5.7", false);
    clock("172.16.4.9", false);
    settle();
    EXPECT_EQ(label("count"), QString::fromUtf8("3 devices \u00B7 2 outside your subnets"));
    EXPECT_FALSE(view->findChild<QWidget*>("aliases")->isVisible());

    ui->answerPassword(adminUser(), adminPassword);
    ASSERT_TRUE(model->addTempAlias("Stage", "en7", "192.168.5.250", "255.255.255.0"));
    settle();
    EXPECT_EQ(text(2, 0), QString::fromUtf8("Unnamed \u2014 heard on the clock"));
    EXPECT_EQ(text(2, 1), "192.168.5.7");
    EXPECT_EQ(text(2, 4), "Stage");
    EXPECT_EQ(text(1, 4), QString::fromUtf8("Off your subnet \u00B7 172.16.4.0/24"));
    EXPECT_EQ(label("count"), QString::fromUtf8("3 devices \u00B7 1 outside your subnets"));
    EXPECT_TRUE(view->findChild<QWidget*>("aliases")->isVisible());
    EXPECT_EQ(label("aliasAddress"), "192.168.5.250 / 24");
    EXPECT_EQ(label("aliasService"), "on Stage");
    saveScreenshot(*view, "dante-devices-temporary-address");

    tasks.clear();
    ui->answerPassword(adminUser(), adminPassword);
    view->findChild<QPushButton*>("removeAlias")->click();
    ASSERT_TRUE(eventually([&] { return model->tempAliases().empty(); }));
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].commands, (std::vector<CommandLine>{{"/sbin/ifconfig", "en7", "-alias", "192.168.5.250"}}));
}

TEST_F(DanteViewTest, PingListMenusAddTheRowsWithAnAddress) {
    PingGroup group{Uuid::random(), "Stage list", {}};
    model->setPingGroups({group});
    view->show();
    advert("Console", "10.0.1.77");
    advert("Amp", std::nullopt);
    clock("192.168.5.7", false, "00:1d:c1:00:00:57");
    clock("10.0.1.9", false);
    settle();

    QMenu all;
    view->addMenu(&all, DanteTable::footerRows(view->rows(), {}));
    EXPECT_EQ(actionTexts(all), (std::vector<QString>{QString::fromUtf8("Add to \u201CStage list\u201D"), "--",
                                                     QString::fromUtf8("New List \u201CDante devices\u201D")}));
    action(all, QString::fromUtf8("New List \u201CDante devices\u201D"))->trigger();
    ASSERT_EQ(model->pingGroups().size(), 2u);
    const auto& added = model->pingGroups()[1];
    EXPECT_EQ(added.name, "Dante devices");
    std::vector<std::pair<std::string, std::string>> targets;
    for (const auto& t : added.targets) targets.emplace_back(t.name, t.host);
    // Named after the device, else its maker, else its address; rows without an address are left out.
    EXPECT_EQ(targets, (std::vector<std::pair<std::string, std::string>>{
                           {"Console", "10.0.1.77"}, {"10.0.1.9", "10.0.1.9"}, {"Audinate", "192.168.5.7"}}));

    // Three selected, one without an address: the title counts three, two are added.
    view->setSelection({"n:Amp", "n:Console", "p:10.0.1.9"});
    EXPECT_EQ(view->findChild<QToolButton*>("pingMenu")->text(), "Add 3 Selected to Ping List");
    EXPECT_EQ(table()->selectionModel()->selectedRows().size(), 3);
    QMenu selected;
    view->addMenu(&selected, DanteTable::footerRows(view->rows(), view->selection()));
    action(selected, QString::fromUtf8("Add to \u201CStage list\u201D"))->trigger();
    EXPECT_EQ(model->pingGroups()[0].targets.size(), 2u);
}

TEST_F(DanteViewTest, ContextMenuItemsDependOnTheRowsChosen) {
    view->show();
    advert("Console", "10.0.1.77");
    advert("Amp", std::nullopt);
    clock("192.168.5.7", false, "00:1d:c1:00:00:57");
    settle();
    const QString newList = QString::fromUtf8("New List \u201CDante devices\u201D");

    QMenu two;
    view->fillContextMenu(&two, {"n:Console", "p:192.168.5.7"});
    EXPECT_EQ(actionTexts(two), std::vector<QString>{newList});

    QMenu oneWithout;
    view->fillContextMenu(&oneWithout, {"n:Amp"});
    EXPECT_EQ(actionTexts(oneWithout), std::vector<QString>{newList});

    QMenu mixed;  // two rows, only one with an address: that row's own items too
    view->fillContextMenu(&mixed, {"n:Amp", "n:Console"});
    EXPECT_EQ(actionTexts(mixed), (std::vector<QString>{newList, "--", "Copy IP Address", "Copy Device Name"}));

    QMenu offSubnet;
    view->fillContextMenu(&offSubnet, {"p:192.168.5.7"});
    EXPECT_EQ(actionTexts(offSubnet), (std::vector<QString>{newList, "--", QString::fromUtf8("Make Reachable\u2026"),
                                                           "Copy IP Address", "Copy MAC Address"}));
    action(offSubnet, "Copy MAC Address")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "00:1d:c1:00:00:57");
    action(offSubnet, "Copy IP Address")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "192.168.5.7");

    action(offSubnet, QString::fromUtf8("Make Reachable\u2026"))->trigger();
    ASSERT_TRUE(view->reaching());
    EXPECT_EQ(view->reaching()->id, "p:192.168.5.7");
    ASSERT_NE(view->reachSheet(), nullptr);
    EXPECT_EQ(view->reachSheet()->form().row().ip, "192.168.5.7");
    view->reachSheet()->reject();
    EXPECT_FALSE(view->reaching());
}

// A sender's clock role and its expiry count on the monotonic clock: with the wall clock set back or on an hour
// meanwhile, a leader silent for 30 s is a follower, one that sent Sync 3 s ago still leads, and a sender
// silent for 10 minutes (past the 120 s expiry) leaves with the next message from anyone.
TEST_F(DanteViewTest, ClockRolesAndExpiryFollowTheMonotonicClockWhateverTheWallClockDoes) {
    view->show();
    for (const auto step : {-1h, 1h}) {
        SCOPED_TRACE(step.count());
        view->refresh();
        clock("10.0.1.77", true);  // Sync from the leader
        settle();
        const auto roles = [&] {
            clock("10.0.1.78", false);  // another sender's message redraws the table
            settle();
            std::vector<std::pair<QString, QString>> out;
            for (int row = 0; row < table()->rowCount(); ++row) out.emplace_back(text(row, 1), text(row, 3));
            return out;
        };
        using Roles = std::vector<std::pair<QString, QString>>;

        clocks.advance(3s);
        clocks.step(step);
        EXPECT_EQ(roles(), (Roles{{"10.0.1.77", "Leader"}, {"10.0.1.78", "Follower"}}));
        clocks.advance(27s);
        EXPECT_EQ(roles(), (Roles{{"10.0.1.77", "Follower"}, {"10.0.1.78", "Follower"}}));
        clocks.advance(10min);
        EXPECT_EQ(roles(), (Roles{{"10.0.1.78", "Follower"}}));
    }
}

TEST_F(DanteViewTest, RefreshEmptiesTheTableAtOnceAndStartsAgain) {
    view->show();
    advert("Console", "10.0.1.77");
    clock("192.168.5.7", false);
    settle();
    ASSERT_EQ(table()->rowCount(), 2);

    view->refresh();
    EXPECT_FALSE(table()->isVisible());
    EXPECT_TRUE(view->rows().empty());
    EXPECT_EQ(dns->count("browse"), 2);
    EXPECT_EQ(dns->live("browse"), 1);
    EXPECT_TRUE(view->ptp().heard().empty());
    EXPECT_TRUE(view->ptp().running());
    clock("192.168.5.7", false);
    settle();
    EXPECT_EQ(table()->rowCount(), 1);
}

}  // namespace
