// The scan window against the simulated Mac with one service on this computer's loopback interface: a real
// scan of loopback addresses (pings answered by the test, TCP probes and banners by loopback peers), the
// table, the search, the menus and their hand-offs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <fstream>
#include <future>
#include <map>
#include <mutex>

#include "Scanner/DeviceControlActions.h"
#include "Scanner/ScanFakes.h"
#include "Scanner/ScanSheet.h"
#include "Scanner/ScanSwitches.h"
#include "Scanner/ScanTableModel.h"
#include "Scanner/SystemScanClock.h"
#include "Scanner/SystemScanNetwork.h"
#include "Support/LoopbackPeer.h"
#include "Support/Screenshot.h"
#include "Support/ModelHarness.h"
#include "Support/TemplateFixtures.h"
#include "Support/TestSupport.h"

namespace {

// This computer's sockets for the TCP probes; the pings and the ARP table are the test's.
class LoopbackNetwork : public SystemScanNetwork {
public:
    std::map<std::string, double> answers;  // address → ping milliseconds
    std::string arp;
    std::function<void(const std::string& ip)> onProbe;  // runs on the probing thread

    bool canBind(const std::string& device) override { return device == "lo"; }
    bool canSweep() override { return false; }
    std::optional<double> probe(const std::string& ip, const std::string&, const std::optional<std::string>&) override {
        if (onProbe) onProbe(ip);
        const std::lock_guard guard(lock);
        const auto it = answers.find(ip);
        if (it == answers.end()) return std::nullopt;
        return it->second;
    }
    std::string arpTable(const std::string&) override {
        const std::lock_guard guard(lock);
        return arp;
    }
    std::mutex lock;
};

class FakeSwitches : public ScanSwitches {
public:
    SwitchPortLookup::PortMap unifiPorts, netgearPorts, luminexPorts;
    SwitchPortLookup::NameMap unifiNames, netgearNames, luminexNames;
    UniFiState state;
    std::vector<ScanRowMenu::SavedSwitch> netgear, luminex;
    std::vector<std::string> calls;
    std::optional<std::chrono::milliseconds> netgearAge;

    SwitchPortLookup::Maps maps() const override {
        return {&unifiPorts, &netgearPorts, &luminexPorts, &unifiNames, &netgearNames, &luminexNames};
    }
    UniFiState unifi() const override { return state; }
    std::optional<std::chrono::milliseconds> netgearMapAge() const override { return netgearAge; }
    std::vector<ScanRowMenu::SavedSwitch> netgearSwitches() const override { return netgear; }
    std::vector<ScanRowMenu::SavedSwitch> luminexSwitches() const override { return luminex; }
    void unifiConnect() override { calls.push_back("unifi connect"); }
    void unifiLoadCurrent() override { calls.push_back("unifi load"); }
    void unifiRefreshPorts() override { calls.push_back("unifi refresh"); }
    void netgearRefreshAll() override { calls.push_back("netgear refresh"); }
    void startLuminexPolling() override { calls.push_back("luminex start"); }
    void stopLuminexPolling() override { calls.push_back("luminex stop"); }
    void unifiPowerCycle(const std::string& id, const std::string& name, long long port) override {
        calls.push_back("unifi cycle " + id + " " + name + " " + std::to_string(port));
    }
    void netgearPowerCycle(const std::string& mac, long long port) override {
        calls.push_back("netgear cycle " + mac + " " + std::to_string(port));
    }
    void luminexPowerCycle(const std::string& mac, long long port) override {
        calls.push_back("luminex cycle " + mac + " " + std::to_string(port));
    }
};

// A projector's PJLink port: it greets every connection.
LoopbackPeer::Script greeting(std::string text) {
    return [text](LoopbackPeer&, int fd) { (void)!::write(fd, text.data(), text.size()); };
}

QAction* findAction(QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions())
        if (action->text() == title) return action;
    return nullptr;
}

QStringList titles(QMenu* menu) {
    QStringList out;
    for (QAction* action : menu->actions()) out << (action->isSeparator() ? QStringLiteral("—") : action->text());
    return out;
}

class ScanSheetTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The simulated Mac gets a service on an interface named like this computer's loopback.
        changeState([](nlohmann::json& state) {
            nlohmann::json device;
            for (const auto& entry : state["devices"])
                if (entry["name"] == "en8") device = entry;
            device["name"] = "lo";
            device["mac"] = "02:00:00:00:00:01";
            device["dhcp"] = nullptr;
            state["devices"].push_back(device);
            nlohmann::json service = state["services"][0];
            service["name"] = "Loopback";
            service["hardwarePort"] = "Loopback";
            service["device"] = "lo";
            service["mode"] = "manual";
            service["ip"] = "127.0.0.1";
            service["mask"] = "255.255.255.0";
            service["router"] = nullptr;
            service["routes"] = nlohmann::json::array();
            state["services"].push_back(service);
        });

        network = std::make_shared<LoopbackNetwork>();
        network->answers = {{"127.0.0.7", 0.42}, {"127.0.0.23", 3.6}};
        network->arp = "? (127.0.0.7) at 00:1b:2c:00:00:07 [ether] on lo\n"
                       "? (127.0.0.23) at 00:1b:2c:00:00:17 [ether] on lo\n";
        makeModel();
    }

    // Replaces the simulated Mac's state with a changed copy of it.
    void changeState(const std::function<void(nlohmann::json&)>& change) {
        auto state = nlohmann::json::parse(mac.ctl({"dump"}).out);
        change(state);
        const std::string path = home.filePath("changed-state.json").toStdString();
        std::ofstream(path) << state.dump();
        ASSERT_EQ(mac.ctl({"reset", QString::fromStdString(path)}).exitCode, 0);
    }

    // Moves the projector to another loopback address: tests run side by side, each with its own listener
    // on port 4352.
    void moveProjectorTo(const std::string& ip) {
        const std::lock_guard guard(network->lock);
        network->answers.erase("127.0.0.23");
        network->answers[ip] = 3.6;
        network->arp = "? (127.0.0.7) at 00:1b:2c:00:00:07 [ether] on lo\n? (" + ip + ") at 00:1b:2c:00:00:17 [ether] on lo\n";
    }

    // The scanner keeps time by `clock`, else by the system's.
    ScanSheet& makeSheet(const QString& serviceName = QStringLiteral("Loopback"), std::shared_ptr<ScanClock> clock = {}) {
        ScanSheet::Context context;
        context.model = model.get();
        context.switches = &switches;
        auto net = network;
        if (!clock) clock = std::make_shared<SystemScanClock>();
        context.makeScanner = [net, clock] {
            return std::make_unique<SubnetScanner>(
                net, clock,
                [](std::string_view m) -> std::optional<std::string> {
                    if (m == "00:1b:2c:00:00:07") return "Acme Audio Ltd";
                    if (m == "00:1b:2c:00:00:17") return "Blackmagic Design Pty";
                    if (m == "00:1b:2c:00:00:0c") return "Samsung Electronics Co.,Ltd";
                    return std::nullopt;
                },
                [] { return TemplateFixtures::catalogue(); });
        };
        context.templates = [] { return TemplateFixtures::catalogue(); };
        context.openMainWindow = [this] { ++mainWindowOpened; };
        context.raiseMainWindow = [this] { ++mainWindowRaised; };
        context.openURL = [this](const QString& url) { openedURLs << url; };
        context.dismiss = [this] { ++dismissed; };
        sheet = std::make_unique<ScanSheet>(serviceName, std::move(context));
        sheet->resize(1100, 640);
        return *sheet;
    }

    // Shows the sheet and waits for its first scan to end.
    void scan() {
        sheet->show();
        ASSERT_TRUE(eventually([&] { return sheet->scanner().phase().kind == ScanPhase::Kind::done; }));
    }

    template <class T>
    T* child(const char* name) const {
        return sheet->findChild<T*>(QString::fromUtf8(name));
    }
    QString text(const char* name) const { return child<QLabel>(name)->text(); }
    QStringList column(int column) const {
        QStringList out;
        auto& table = sheet->tableModel();
        for (int row = 0; row < table.rowCount(); ++row) out << table.index(row, column).data().toString();
        return out;
    }

    std::shared_ptr<LoopbackNetwork> network;
    FakeSwitches switches;
    std::unique_ptr<ScanSheet> sheet;
    int mainWindowOpened = 0;
    int mainWindowRaised = 0;
    int dismissed = 0;
    QStringList openedURLs;
};

TEST_F(ScanSheetTest, ALoopbackScanThroughTheRangeHookFillsTheTable) {
    LoopbackPeer projector("127.0.0.23", greeting("PJLINK 0\r"), 4352);
    ASSERT_TRUE(projector.listening()) << "port 4352 on 127.0.0.23 is taken";
    ScopedEnv range("CORVALE_SCAN_RANGE", "127.0.0.1--127.0.0.40");
    makeSheet();
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Scan \u2014 Loopback"));
    EXPECT_EQ(child<QStackedWidget>("scanStack")->currentIndex(), 0) << "the placeholder before the first scan";
    scan();

    EXPECT_EQ(child<QLineEdit>("scanStart")->text(), "127.0.0.1");
    EXPECT_EQ(child<QLineEdit>("scanEnd")->text(), "127.0.0.40");
    EXPECT_FALSE(sheet->clamped());
    EXPECT_EQ(text("scanSubtitle"), QStringLiteral("Loopback · lo · this Mac 127.0.0.1/24"));
    EXPECT_EQ(text("scanRangeLabel"), "40 addresses");
    EXPECT_FALSE(child<QWidget>("scanNotice")->isVisibleTo(sheet.get()));
    EXPECT_FALSE(child<QWidget>("scanNoAddress")->isVisibleTo(sheet.get()));
    EXPECT_EQ(child<QPushButton>("scanButton")->text(), "Scan Again");
    EXPECT_TRUE(child<QPushButton>("scanButton")->isEnabled());
    EXPECT_FALSE(child<QWidget>("scanProgress")->isVisibleTo(sheet.get()));

    EXPECT_EQ(column(ScanTableModel::ipColumn), (QStringList{"127.0.0.7", "127.0.0.23"}));
    EXPECT_EQ(column(ScanTableModel::makerColumn), (QStringList{"Acme Audio Ltd", "Blackmagic Design Pty"}));
    EXPECT_EQ(column(ScanTableModel::macColumn), (QStringList{"00:1b:2c:00:00:07", "00:1b:2c:00:00:17"}));
    EXPECT_EQ(column(ScanTableModel::pingColumn), (QStringList{"0.42 ms", "4 ms"}));
    EXPECT_EQ(column(ScanTableModel::webColumn).at(1), QStringLiteral("\u2014"));
    const QModelIndex control = sheet->tableModel().index(1, ScanTableModel::controlColumn);
    EXPECT_EQ(control.data().toString(), "PJLink projector");
    EXPECT_EQ(control.data(ScanTableModel::BadgeRole).toString(), "confirmed");
    EXPECT_EQ(control.data(Qt::ToolTipRole).toString(),
              QStringLiteral("PJLink projector — port 4352 (confirmed)\nRight-click → Add to Command Console"));
    // No switch knows any port: the two port columns are hidden.
    EXPECT_TRUE(sheet->table()->isColumnHidden(ScanTableModel::nameColumn));
    EXPECT_TRUE(sheet->table()->isColumnHidden(ScanTableModel::portColumn));

    EXPECT_TRUE(text("scanSummary").startsWith("2 devices"));
    EXPECT_EQ(child<QAbstractButton>("scanAddToPingList")->text(), "Add All to Ping List");
    EXPECT_EQ(std::count(switches.calls.begin(), switches.calls.end(), "unifi refresh"), 1)
        << "a finished scan asks UniFi for its ports";
}

// A finished scan has the NETGEAR switches read again when their port map is older than 20 s (its age as the
// service measures it, on the monotonic clock), or was never built; a younger map is used as it is.
TEST_F(ScanSheetTest, AFinishedScanRefreshesANetgearMapOlderThanTwentySeconds) {
    using namespace std::chrono_literals;
    ScopedEnv range("CORVALE_SCAN_RANGE", "127.0.0.1-127.0.0.30");
    switches.netgearPorts["001b2c000099"] = UniFi::PortLocation{};
    const std::pair<std::optional<std::chrono::milliseconds>, bool> cases[] = {
        {std::nullopt, true}, {19'999ms, false}, {20s, false}, {20'001ms, true}};
    for (const auto& [age, refreshed] : cases) {
        SCOPED_TRACE(age ? age->count() : -1);
        switches.netgearAge = age;
        switches.calls.clear();
        makeSheet();
        scan();
        EXPECT_EQ(std::count(switches.calls.begin(), switches.calls.end(), "netgear refresh"), refreshed ? 1 : 0);
    }
}

// The columns span the table from its first rows on, and again after the window is resized: the room left
// beyond every column's ideal width goes to the maker and control columns, none stays empty at the right.
// (The table only gets its size once the first device replaces the placeholder.)
TEST_F(ScanSheetTest, TheColumnsSpanTheTableAtItsFirstSizeAndAfterAResize) {
    ScopedEnv range("CORVALE_SCAN_RANGE", "127.0.0.1-127.0.0.30");
    makeSheet();
    scan();
    QTableView* table = sheet->table();
    ASSERT_TRUE(table->isVisible());
    const auto columnsWidth = [&] {
        int sum = 0;
        for (int column = 0; column < ScanTableModel::columnCount_; ++column)
            if (!table->isColumnHidden(column)) sum += table->columnWidth(column);
        return sum;
    };
    // Rounding may leave a pixel per column.
    const auto spans = [&] {
        const int gap = table->viewport()->width() - 1 - columnsWidth();
        return gap >= 0 && gap <= ScanTableModel::columnCount_;
    };
    const auto widths = [&] {
        std::string out = "viewport " + std::to_string(table->viewport()->width()) + ", columns";
        for (int column = 0; column < ScanTableModel::columnCount_; ++column)
            if (!table->isColumnHidden(column)) out += " " + std::to_string(table->columnWidth(column));
        return out;
    };
    for (const QSize size : {QSize(1100, 640), QSize(1400, 700), QSize(900, 600)}) {
        sheet->resize(size);
        ASSERT_TRUE(eventually(spans)) << size.width() << ": " << widths();
        const int maker = table->columnWidth(ScanTableModel::makerColumn);
        const int control = table->columnWidth(ScanTableModel::controlColumn);
        if (size.width() > 1100) {
            EXPECT_GT(maker, ScanTableModel::idealWidths[ScanTableModel::makerColumn]) << widths();
            EXPECT_GT(control, ScanTableModel::idealWidths[ScanTableModel::controlColumn]) << widths();
            EXPECT_EQ(table->columnWidth(ScanTableModel::pingColumn), ScanTableModel::idealWidths[ScanTableModel::pingColumn])
                << "only the columns of words take the spare room";
        }
    }
}

TEST_F(ScanSheetTest, AddsADetectedProjectorToTheConsoleAndHandsDevicesToTheirPanels) {
    LoopbackPeer projector("127.0.0.24", greeting("PJLINK 0\r"), 4352);
    ASSERT_TRUE(projector.listening()) << "port 4352 on 127.0.0.24 is taken";
    ScopedEnv range("CORVALE_SCAN_RANGE", "127.0.0.20-127.0.0.30");
    moveProjectorTo("127.0.0.24");
    makeSheet();
    scan();

    std::unique_ptr<QMenu> menu(sheet->rowMenu({"127.0.0.24"}));
    const QStringList items = titles(menu.get());
    EXPECT_EQ(items.first(), QStringLiteral("New List \u201CLoopback scan\u201D"));
    ASSERT_TRUE(items.contains(QStringLiteral("Add to Command Console as PJLink projector\u2026"))) << items.join(" | ").toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("Control as Projector (PJLink)\u2026")));
    // Blackmagic with a PJLink match: neither a Videohub nor a HyperDeck, so only ATEM.
    EXPECT_TRUE(items.contains(QStringLiteral("Control in ATEM\u2026")));
    EXPECT_FALSE(items.contains(QStringLiteral("Control in Videohub\u2026")));
    EXPECT_EQ(items.mid(items.size() - 3), (QStringList{"Copy IP Address", "Copy MAC Address", "Open Web Page"}));

    findAction(menu.get(), QStringLiteral("Add to Command Console as PJLink projector\u2026"))->trigger();
    findAction(menu.get(), QStringLiteral("Add to Command Console as PJLink projector\u2026"))->trigger();
    const auto& devices = model->consoleDevices();
    ASSERT_EQ(devices.size(), 2u) << "every choice adds one more device";
    EXPECT_EQ(devices[1].name, "PJLink projector 127.0.0.24");
    EXPECT_EQ(devices[1].host, "127.0.0.24");
    EXPECT_EQ(devices[1].port, 4352);
    EXPECT_EQ(devices[1].templateID, "pjlink");
    EXPECT_NE(devices[0].id, devices[1].id);
    EXPECT_EQ(model->consoleFocus(), devices[1].id);
    EXPECT_EQ(model->selection(), SidebarItem::plain(SidebarItem::Kind::console));
    EXPECT_EQ(mainWindowRaised, 2);

    findAction(menu.get(), QStringLiteral("Control in ATEM\u2026"))->trigger();
    EXPECT_EQ(model->hostRequest(SidebarItem::Kind::atem), "127.0.0.24");
    EXPECT_EQ(model->selection(), SidebarItem::plain(SidebarItem::Kind::atem));
    EXPECT_EQ(mainWindowOpened, 1);

    findAction(menu.get(), QStringLiteral("Copy IP Address"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "127.0.0.24");
    findAction(menu.get(), QStringLiteral("Open Web Page"))->trigger();
    EXPECT_EQ(openedURLs, QStringList{"http://127.0.0.24"});
}

TEST_F(ScanSheetTest, FoundDevicesGoToAPingList) {
    ScopedEnv range("CORVALE_SCAN_RANGE", "127.0.0.1-127.0.0.30");
    makeSheet();
    scan();

    // A right-click on a multiple selection offers the ping lists only.
    std::unique_ptr<QMenu> menu(sheet->rowMenu({"127.0.0.7", "127.0.0.23", "127.0.0.99"}));
    EXPECT_EQ(titles(menu.get()), QStringList{QStringLiteral("New List \u201CLoopback scan\u201D")});
    menu->actions().front()->trigger();
    ASSERT_EQ(model->pingGroups().size(), 1u);
    const PingGroup list = model->pingGroups().front();
    EXPECT_EQ(list.name, "Loopback scan");
    ASSERT_EQ(list.targets.size(), 2u);
    EXPECT_EQ(list.targets[0].name, "Acme 7");
    EXPECT_EQ(list.targets[0].host, "127.0.0.7");
    EXPECT_EQ(list.targets[1].name, "Blackmagic 23");

    // The list now exists: its item comes first, then a divider; devices already in it are not added again.
    menu.reset(sheet->rowMenu({"127.0.0.7"}));
    const QStringList items = titles(menu.get());
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items.mid(0, 3), (QStringList{QStringLiteral("Add to \u201CLoopback scan\u201D"), QStringLiteral("—"),
                                            QStringLiteral("New List \u201CLoopback scan\u201D")}));
    menu->actions().front()->trigger();
    EXPECT_EQ(model->pingGroups().front().targets.size(), 2u);
    ASSERT_TRUE(model->banner());
    EXPECT_EQ(model->banner()->text, "Added 0 devices to \u201CLoopback scan\u201D.");

    // With rows selected, the footer's menu counts them.
    sheet->table()->selectRow(0);
    EXPECT_EQ(child<QAbstractButton>("scanAddToPingList")->text(), "Add 1 Selected to Ping List");
}

TEST_F(ScanSheetTest, SearchFiltersRowsWithoutTheirPlaceholder) {
    ScopedEnv range("CORVALE_SCAN_RANGE", "127.0.0.1-127.0.0.30");
    makeSheet();
    scan();
    auto* search = child<QLineEdit>("scanSearch");
    EXPECT_FALSE(child<QWidget>("scanClearSearch")->isVisibleTo(sheet.get()));

    search->setText(QStringLiteral("  BLACKMAGIC\t"));
    EXPECT_EQ(column(ScanTableModel::ipColumn), QStringList{"127.0.0.23"});
    EXPECT_EQ(text("scanSearchCount"), "1 of 2");
    EXPECT_TRUE(child<QWidget>("scanClearSearch")->isVisibleTo(sheet.get()));

    search->setText(QStringLiteral("nothing like this"));
    EXPECT_EQ(sheet->tableModel().rowCount(), 0);
    EXPECT_EQ(child<QStackedWidget>("scanStack")->currentIndex(), 1) << "an empty table, not the placeholder";
    EXPECT_EQ(text("scanSearchCount"), "0 of 2");

    child<QAbstractButton>("scanClearSearch")->click();
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(sheet->tableModel().rowCount(), 2);
    EXPECT_FALSE(child<QWidget>("scanSearchCount")->isVisibleTo(sheet.get()));
}

// The wait for the next rescan counts on the monotonic clock. Planned while the wall clock ran an hour ahead,
// and shown after it was set back to the right time, it reads what is left, not an hour more (nor, the other
// way round, a negative or a nought).
TEST_F(ScanSheetTest, TheRescanCountdownFollowsTheMonotonicClockNotTheWallClock) {
    ScopedEnv range("CORVALE_SCAN_RANGE", "127.0.0.1-127.0.0.30");
    auto clock = std::make_shared<FakeScanClock>();
    clock->wall = std::chrono::system_clock::now() + std::chrono::hours(1);
    makeSheet(QStringLiteral("Loopback"), clock);
    scan();
    const int cycles = sheet->scanner().cycles();
    child<QCheckBox>("keepScanning")->setChecked(true);
    ASSERT_TRUE(eventually([&] { return sheet->scanner().cycles() == cycles + 1; }));
    const QString prefix = QStringLiteral("Scan %1 · next in ").arg(cycles + 1);
    ASSERT_TRUE(eventually([&] { return child<QLabel>("scanCountdown")->isVisibleTo(sheet.get()); }));
    EXPECT_EQ(text("scanCountdown"), prefix + "30s");

    clock->advance(4.5);
    clock->wall -= std::chrono::hours(1);
    // The countdown redraws once a second.
    EXPECT_TRUE(eventually([&] { return text("scanCountdown") == prefix + "25s"; })) << text("scanCountdown").toStdString();
    clock->wall += std::chrono::hours(2);
    clock->advance(30);  // the rescan starts, and plans the next one at its end
    ASSERT_TRUE(eventually([&] { return sheet->scanner().cycles() == cycles + 2; }));
    EXPECT_TRUE(eventually([&] { return text("scanCountdown") == QStringLiteral("Scan %1 · next in 30s").arg(cycles + 2); }))
        << text("scanCountdown").toStdString();
}

TEST_F(ScanSheetTest, RangeFieldsAndRescanning) {
    ScopedEnv range("CORVALE_SCAN_RANGE", "127.0.0.1-127.0.0.30");
    makeSheet();
    scan();
    auto* end = child<QLineEdit>("scanEnd");
    auto* button = child<QPushButton>("scanButton");

    end->setText("127.0.0.0");
    EXPECT_EQ(text("scanRangeLabel"), "invalid range (max 65,536, a /16)");
    EXPECT_FALSE(button->isEnabled());
    end->setText("127.0.0.30");
    EXPECT_TRUE(button->isEnabled());

    // Ticking "Keep scanning" after a finished scan starts one at once; unticking starts nothing.
    const int cycles = sheet->scanner().cycles();
    child<QCheckBox>("keepScanning")->setChecked(true);
    EXPECT_TRUE(sheet->scanner().busy());
    EXPECT_TRUE(sheet->scanner().continuous());
    ASSERT_TRUE(eventually([&] { return sheet->scanner().cycles() == cycles + 1; }));
    EXPECT_TRUE(child<QWidget>("scanCountdown")->isVisibleTo(sheet.get()));
    EXPECT_TRUE(text("scanCountdown").startsWith(QStringLiteral("Scan %1 · next in ").arg(cycles + 1)));
    child<QCheckBox>("keepScanning")->setChecked(false);
    EXPECT_FALSE(sheet->scanner().busy());
    EXPECT_FALSE(sheet->scanner().nextScanAt());
    EXPECT_FALSE(child<QWidget>("scanCountdown")->isVisibleTo(sheet.get()));

    // Closing the window switches rescanning off and ends its use of the Luminex poller.
    child<QCheckBox>("keepScanning")->setChecked(true);
    ASSERT_TRUE(eventually([&] { return !sheet->scanner().busy(); }));
    sheet->hide();
    EXPECT_FALSE(sheet->scanner().continuous());
    EXPECT_EQ(std::count(switches.calls.begin(), switches.calls.end(), "luminex stop"), 1);
}

TEST_F(ScanSheetTest, ALargeSubnetStartsWithTheTwentyFourAroundThisMacAndTheRescanHook) {
    // The loopback service's mask widened to a /16.
    changeState([](nlohmann::json& state) {
        for (auto& service : state["services"])
            if (service["name"] == "Loopback") service["mask"] = "255.255.0.0";
    });
    refreshNow();
    ScopedEnv rescans("CORVALE_SCAN_CONTINUOUS", "60");
    makeSheet();
    scan();

    EXPECT_EQ(child<QLineEdit>("scanStart")->text(), "127.0.0.1");
    EXPECT_EQ(child<QLineEdit>("scanEnd")->text(), "127.0.0.254");
    EXPECT_TRUE(sheet->clamped());
    EXPECT_EQ(text("scanSubtitle"), QStringLiteral("Loopback · lo · this Mac 127.0.0.1/16"));
    EXPECT_TRUE(child<QWidget>("scanLargeNotice")->isVisibleTo(sheet.get()));
    EXPECT_EQ(child<QPushButton>("scanWholeSubnet")->text(), "Scan whole subnet (65,534 addresses, 34 s)");
    // The hook switched rescans on, every minute, before the first scan.
    EXPECT_TRUE(sheet->scanner().continuous());
    EXPECT_EQ(sheet->scanner().interval(), 60);
    EXPECT_TRUE(child<QCheckBox>("keepScanning")->isChecked());
    EXPECT_TRUE(sheet->scanner().nextScanAt());
}

TEST_F(ScanSheetTest, AServiceOnAnInterfaceThatIsNotHereSendsNothingAndSaysSo) {
    ScopedEnv range("CORVALE_SCAN_RANGE", "192.168.1.1-192.168.1.30");
    makeSheet(QStringLiteral("USB 10/100/1000 LAN"));  // en7, not on this computer
    scan();
    EXPECT_EQ(text("scanNotice"), QStringLiteral("Can\u2019t reach this network: the interface \u201Cen7\u201D isn\u2019t on "
                                                 "this computer, so the scan sent nothing."));
    EXPECT_TRUE(child<QWidget>("scanNotice")->isVisibleTo(sheet.get()));
}

// The whole subnet of an interface that is not here: the button promises no time, and the scan, which sends
// nothing, says so instead of "No devices answered".
TEST_F(ScanSheetTest, AWholeSubnetScanThroughAnInterfaceThatIsNotHereSaysItSentNothing) {
    makeSheet(QStringLiteral("Thunderbolt Ethernet Slot 1"));  // en8, 10.10.0.5/16, not on this computer
    scan();
    auto* whole = child<QPushButton>("scanWholeSubnet");
    ASSERT_TRUE(whole->isVisibleTo(sheet.get()));
    EXPECT_EQ(whole->text(), "Scan whole subnet (65,534 addresses)");
    whole->click();
    ASSERT_TRUE(eventually([&] { return sheet->scanner().phase().kind == ScanPhase::Kind::done; }));
    EXPECT_EQ(text("scanRangeLabel"), "65,534 addresses");
    EXPECT_TRUE(child<QWidget>("scanNotice")->isVisibleTo(sheet.get()));
    ASSERT_TRUE(sheet->scanner().devices().empty());
    EXPECT_TRUE(text("scanPlaceholder").startsWith("Nothing was sent to ")) << text("scanPlaceholder").toStdString();
    EXPECT_FALSE(text("scanPlaceholder").contains("No devices answered"));
}

TEST_F(ScanSheetTest, AServiceThatIsNotThereScansNothing) {
    makeSheet(QStringLiteral("Gone"));
    sheet->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(text("scanSubtitle"), "Gone");
    EXPECT_TRUE(child<QLineEdit>("scanStart")->text().isEmpty());
    EXPECT_FALSE(child<QPushButton>("scanButton")->isEnabled());
    EXPECT_EQ(text("scanNoAddress"), QStringLiteral("Gone has no usable IP address — devices that need ARP replies to a "
                                                    "matching subnet may not show up."));
    EXPECT_EQ(sheet->scanner().phase().kind, ScanPhase::Kind::idle);
    EXPECT_EQ(text("scanPlaceholder"),
              QStringLiteral("Pings every address and asks the network who's there — catches devices that ignore ping "
                             "too. No password needed."));
}

TEST_F(ScanSheetTest, SwitchPortsShowTheirColumnsAndPowerCycleAfterConfirmation) {
    ScopedEnv range("CORVALE_SCAN_RANGE", "127.0.0.1-127.0.0.30");
    makeSheet();
    scan();
    ASSERT_TRUE(sheet->table()->isColumnHidden(ScanTableModel::portColumn));

    UniFi::PortLocation location;
    location.switchName = "Core-1";
    location.switchDeviceID = "a0:63:91:00:00:01";
    location.port = 7;
    location.poeState = "UP";
    location.poeWatts = 6.5;
    switches.netgearPorts["001b2c000007"] = location;
    switches.netgearNames["001b2c000007"] = "Stage box";
    emit switches.netgearChanged();
    ASSERT_TRUE(eventually([&] { return !sheet->table()->isColumnHidden(ScanTableModel::portColumn); }));
    EXPECT_FALSE(sheet->table()->isColumnHidden(ScanTableModel::nameColumn));
    const QModelIndex port = sheet->tableModel().index(0, ScanTableModel::portColumn);
    EXPECT_EQ(port.data().toString(), QStringLiteral("Core-1 · 7"));
    EXPECT_EQ(port.data(ScanTableModel::BadgeRole).toString(), "6.5 W");
    EXPECT_EQ(sheet->tableModel().index(0, ScanTableModel::nameColumn).data().toString(), "Stage box");

    // The switch name finds the device.
    child<QLineEdit>("scanSearch")->setText("core-1");
    EXPECT_EQ(column(ScanTableModel::ipColumn), QStringList{"127.0.0.7"});

    std::unique_ptr<QMenu> menu(sheet->rowMenu({"127.0.0.7"}));
    QAction* cycle = findAction(menu.get(), QStringLiteral("Power-Cycle PoE (Core-1 port 7)\u2026"));
    ASSERT_TRUE(cycle) << titles(menu.get()).join(" | ").toStdString();
    EXPECT_TRUE(cycle->isEnabled());
    cycle->trigger();
    ASSERT_TRUE(sheet->pendingCycle());
    auto* box = sheet->findChild<QMessageBox*>("powerCycleConfirmation");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Power-cycle PoE on Core-1 port 7?");
    EXPECT_EQ(box->informativeText(), "127.0.0.7 and anything else powered from this port will lose power briefly and restart.");
    for (QAbstractButton* button : box->buttons())
        if (button->text() == "Power-Cycle") button->click();
    ASSERT_TRUE(eventually([&] { return !sheet->pendingCycle(); }));
    EXPECT_EQ(switches.calls.back(), "netgear cycle a0:63:91:00:00:01 7");
}

TEST_F(ScanSheetTest, DetectionOfOneHostRunsBesideTheEventLoop) {
    LoopbackPeer projector("127.0.0.25", greeting("PJLINK 1 1a2b3c4d\r"), 4352);
    ASSERT_TRUE(projector.listening()) << "port 4352 on 127.0.0.25 is taken";
    QObject context;
    std::optional<std::vector<ControlMatch>> found;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    DeviceControlActions::detect(network, TemplateFixtures::catalogue(), "127.0.0.25", std::nullopt, &context,
                                 [&](std::vector<ControlMatch> matches) { found = std::move(matches); });
    EXPECT_FALSE(found) << "the caller does not wait for the sockets";
    ASSERT_TRUE(eventually([&] { return found.has_value(); }));
    EXPECT_GT(ticks, 0) << "the event loop kept running meanwhile";
    ASSERT_FALSE(found->empty());
    EXPECT_EQ(found->front().templateID, "pjlink");
    EXPECT_EQ(found->front().confidence, ControlMatch::Confidence::confirmed);
}

// Pictures of the scan window (run by scripts/screenshot-scan): during a scan, after a rescan with a new,
// an offline and a controllable device on a switch port, the row menu, and a search without a match.
TEST_F(ScanSheetTest, DISABLED_Screenshots) {
    const QString dir = qEnvironmentVariable("VANTREL_SHOT_DIR", QDir::tempPath());
    LoopbackPeer projector("127.0.0.23", greeting("PJLINK 0\r"), 4352);
    LoopbackPeer display("127.0.0.12", [](LoopbackPeer&, int) {}, 1515);
    ScopedEnv range("CORVALE_SCAN_RANGE", "127.0.0.1-127.0.0.40");

    // The first scan waits at one address, so that its progress can be pictured.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    network->onProbe = [released](const std::string& ip) {
        if (ip == "127.0.0.33") released.wait();
    };
    makeSheet();
    QWidget window;
    window.setWindowTitle(sheet->windowTitle());
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    sheet->setParent(&window);
    layout->addWidget(sheet.get());
    window.resize(1100, 640);
    window.show();
    ASSERT_TRUE(eventually([&] { return sheet->scanner().devices().size() == 2 && sheet->scanner().phase().kind == ScanPhase::Kind::scanning; }));
    EXPECT_TRUE(saveScreenshot(window, dir + "/scan-during.png"));
    release.set_value();
    ASSERT_TRUE(eventually([&] { return sheet->scanner().phase().kind == ScanPhase::Kind::done; }));
    network->onProbe = {};

    // The rescan: .7 went quiet, .12 (a display) is new; .23 sits on a NETGEAR switch port with PoE.
    {
        const std::lock_guard guard(network->lock);
        network->answers = {{"127.0.0.12", 1.8}, {"127.0.0.23", 3.6}};
        network->arp += "? (127.0.0.12) at 00:1b:2c:00:00:0c [ether] on lo\n";
    }
    UniFi::PortLocation location;
    location.switchName = "FOH-Switch";
    location.switchDeviceID = "a0:63:91:00:00:01";
    location.port = 12;
    location.speedMbps = 1000;
    location.poeState = "UP";
    location.poeWatts = 11.4;
    switches.netgearPorts["001b2c000017"] = location;
    switches.netgearNames["001b2c000017"] = "Booth projector";
    emit switches.netgearChanged();
    const int cycles = sheet->scanner().cycles();
    child<QPushButton>("scanButton")->click();
    ASSERT_TRUE(eventually([&] { return sheet->scanner().cycles() == cycles + 1 && !sheet->scanner().busy(); }));
    sheet->table()->selectRow(2);
    EXPECT_TRUE(saveScreenshot(window, dir + "/scan-after.png"));

    std::unique_ptr<QMenu> menu(sheet->rowMenu({"127.0.0.23"}, &window));
    menu->popup(window.mapToGlobal(QPoint(300, 250)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
    QApplication::processEvents();
    EXPECT_TRUE(menu->grab().save(dir + "/scan-menu.png", "PNG"));
    menu->hide();

    child<QLineEdit>("scanSearch")->setText("no such device");
    EXPECT_TRUE(saveScreenshot(window, dir + "/scan-search-empty.png"));
    sheet->setParent(nullptr);
}

}  // namespace
