// The NDI sources page offscreen, fed by a stand-in for the DNS-SD library and, where a runtime is needed,
// by the fake NDI runtime: the table's cells, the search, reach, ping lists, the context menu, copies, the
// preview panel and Refresh; the router section's rows, pickers, receiver counts and warning.
#include "Support/ModelHarness.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "NDI/FakeNDIRuntime.h"
#include "NDI/NDIPreviewPanel.h"
#include "NDI/NDIRouter.h"
#include "NDI/NDIRouterSection.h"
#include "NDI/NDISourcesTableModel.h"
#include "NDI/NDISourcesView.h"
#include "NDI/RouterOutputRow.h"
#include "Shell/PaneRegistry.h"
#include "Support/FakeDnsSd.h"
#include "Support/FakeNetwork.h"
#include "Support/ManualTimers.h"
#include "Support/Screenshot.h"
#include "Ui/SymbolText.h"

namespace {

using Kind = LinkState::Kind;
using namespace std::chrono_literals;
using Texts = std::vector<QString>;

const std::string studio = "STUDIO-PC (Cam 1)";
const std::string desk = "Desk (Main) (Spare)";
const std::string ipv6Box = "IPV6-BOX (Feed)";
const QString notFound = QStringLiteral("NDI runtime not found \u2014 install NDI Tools (free) from ndi.video.");

Texts actionTexts(const QMenu& menu) {
    Texts out;
    for (QAction* action : menu.actions()) out.push_back(action->isSeparator() ? QStringLiteral("--") : action->text());
    return out;
}

QAction* action(const QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions())
        if (a->text() == text) return a;
    return nullptr;
}

Texts pickerTexts(const QComboBox& picker) {
    Texts out;
    for (int i = 0; i < picker.count(); ++i) out.push_back(picker.itemText(i));
    return out;
}

class NDIViewTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        network->setServices({fakeService("Stage", "en7", Kind::connected, "10.0.1.5", "255.255.255.0")});
        auto env = environment();
        FakeNetwork::install(env, network);
        makeModel(std::move(env));
    }

    void TearDown() override {
        view.reset();
        router.reset();
        // Preview workers end within one capture time-out once stopped.
        ASSERT_TRUE(QTest::qWaitFor([] { return NDIPreview::liveWorkers() == 0; }, 5000));
        ModelTest::TearDown();
    }

    void makeView(bool withRuntime = false, std::optional<std::string> computer = "STUDIO-MAC") {
        NDIRouter::Environment routerEnv;
        routerEnv.timers = timers;
        if (withRuntime)
            routerEnv.loadRuntime = [this] { return NDIRuntimeLoad{fake.table(), QStringLiteral("NDI 6 (fake)"), std::nullopt}; };
        else
            routerEnv.loadRuntime = [] { return NDIRuntimeLoad{nullptr, std::nullopt, notFound}; };
        router = std::make_unique<NDIRouter>(routerEnv);

        NDISourcesView::Environment viewEnv;
        viewEnv.browser.dnsSd = dns;
        viewEnv.browser.secondFamilyWait = 10ms;
        viewEnv.browser.lookUpMAC = [](const std::string& ip, std::function<void(std::optional<std::string>)> done) {
            done(ip == "10.0.1.20" ? std::optional<std::string>("00:1c:fa:00:00:20") : std::nullopt);
        };
        viewEnv.browser.vendor = [](const std::string& mac) -> std::optional<std::string> {
            if (mac.starts_with("00:1c:fa")) return "Magewell";
            return std::nullopt;
        };
        viewEnv.timers = timers;
        viewEnv.environment = hooks;
        viewEnv.computerName = [computer] { return computer; };
        view = std::make_unique<NDISourcesView>(*model, *router, viewEnv);
        view->resize(1200, 700);
    }

    // An announcement that resolves to an IPv4 address (none: left resolving) with a port.
    void announce(const std::string& name, std::optional<std::string> ip, std::uint16_t port = 5961) {
        dns->advert(name, 7);
        if (!ip) return;
        dns->host(name, name + ".local.", port);
        dns->address(name + ".local.", *ip, false);
    }
    void announceIPv6Only(const std::string& name) {
        dns->advert(name, 7);
        dns->host(name, "v6.local.", 5963);
        dns->address("v6.local.", "fe80::1", true);
        ASSERT_TRUE(QTest::qWaitFor([this] { return view->browser().resolving().empty(); }, 5000));
    }
    // The three sources of most tests: one reachable, one on no local subnet, one with IPv6 only.
    void announceThree() {
        view->show();
        announce(studio, "10.0.1.20");
        announce(desk, "192.168.9.9", 5962);
        announceIPv6Only(ipv6Box);
        settle();
    }
    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    QTableView* table() const { return view->findChild<QTableView*>("table"); }
    QAbstractItemModel* rows() const { return table()->model(); }
    QString cell(int row, int column, int role = Qt::DisplayRole) const {
        return rows()->data(rows()->index(row, column), role).toString();
    }
    Texts column(int c) const {
        Texts out;
        for (int r = 0; r < rows()->rowCount(); ++r) out.push_back(cell(r, c));
        return out;
    }
    QString label(const char* name) const { return view->findChild<QLabel*>(name)->text(); }
    NDIRouterSection& section() const { return view->routerSection(); }
    Texts contextMenu(const std::set<std::string>& names, QMenu& menu) const {
        view->fillContextMenu(&menu, names);
        return actionTexts(menu);
    }

    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    std::shared_ptr<FakeDnsSd> dns = std::make_shared<FakeDnsSd>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    FakeNDIRuntime fake;
    std::unique_ptr<NDIRouter> router;
    std::unique_ptr<NDISourcesView> view;
};

TEST_F(NDIViewTest, CellsSplitNamesAndShowAddressMakerAndReach) {
    makeView();
    EXPECT_EQ(view->windowTitle(), "NDI Sources");
    EXPECT_EQ(label("emptyText"), "Not browsing");
    view->show();
    settle();
    EXPECT_EQ(dns->count("browse", "_ndi._tcp"), 1);
    EXPECT_EQ(label("emptyText"), QString::fromUtf8("Listening for NDI sources\u2026"));
    EXPECT_EQ(label("count"), "0 sources");

    announce(studio, "10.0.1.20");
    announce(desk, "192.168.9.9", 5962);
    announceIPv6Only(ipv6Box);
    announce("Plain", std::nullopt);
    settle();

    ASSERT_TRUE(table()->isVisible());
    EXPECT_FALSE(view->findChild<QWidget*>("empty")->isVisible());
    Texts headers;
    for (int c = 0; c < rows()->columnCount(); ++c) headers.push_back(rows()->headerData(c, Qt::Horizontal).toString());
    EXPECT_EQ(headers, (Texts{"Source", "Machine", "IP Address", "Manufacturer", "Reachable via"}));

    // The browser's order, by name without regard to case.
    EXPECT_EQ(column(NDISourcesTableModel::sourceColumn), (Texts{"Main) (Spare", "Feed", "Plain", "Cam 1"}));
    EXPECT_EQ(column(NDISourcesTableModel::machineColumn), (Texts{"Desk", "IPV6-BOX", "", "STUDIO-PC"}));
    EXPECT_EQ(column(NDISourcesTableModel::addressColumn),
              (Texts{"192.168.9.9:5962", "IPv6 only", QString::fromUtf8("resolving\u2026"), "10.0.1.20:5961"}));
    EXPECT_EQ(column(NDISourcesTableModel::makerColumn),
              (Texts{QString::fromUtf8("\u2014"), QString::fromUtf8("\u2014"), QString::fromUtf8("\u2014"), "Magewell"}));
    // Reach comes from the model's subnets: "Stage" holds 10.0.1.0/24.
    EXPECT_EQ(column(NDISourcesTableModel::reachColumn),
              (Texts{"No matching subnet", QString::fromUtf8("\u2014"), QString::fromUtf8("\u2014"), "Stage"}));
    EXPECT_EQ(cell(3, NDISourcesTableModel::reachColumn, NDISourcesTableModel::SymbolRole), "checkmark.circle.fill");
    EXPECT_EQ(cell(0, NDISourcesTableModel::reachColumn, NDISourcesTableModel::SymbolRole), "exclamationmark.triangle.fill");
    EXPECT_EQ(cell(0, NDISourcesTableModel::reachColumn, Qt::ToolTipRole),
              "This Mac can see the announcement but has no address in 192.168.9.9's subnet.");
    EXPECT_EQ(cell(1, NDISourcesTableModel::reachColumn, NDISourcesTableModel::SymbolRole), "");
    EXPECT_EQ(label("count"), "4 sources");
}

TEST_F(NDIViewTest, AnnouncementsUpdateRowsInPlace) {
    makeView();
    announceThree();
    view->setSelection({studio});
    QSignalSpy resets(rows(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(rows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(rows(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(rows(), &QAbstractItemModel::dataChanged);

    announce("Booth (Wide)", "10.0.1.30");
    settle();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(view->selection(), std::set<std::string>{studio});

    // The Stage network gone: every reach is drawn again, rows stay.
    network->setServices({});
    refreshNow();
    settle();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(cell(rows()->rowCount() - 1, NDISourcesTableModel::reachColumn), "No matching subnet");

    dns->advert(desk, 7, false);
    settle();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(view->selection(), std::set<std::string>{studio});
}

TEST_F(NDIViewTest, SearchMatchesNameAddressAndMakerButNotThePort) {
    makeView();
    announceThree();
    struct Case {
        const char* search;
        Texts sources;
    };
    const Case cases[] = {
        {"   ", {"Main) (Spare", "Feed", "Cam 1"}},
        {"CAM", {"Cam 1"}},
        {"studio-pc", {"Cam 1"}},
        {"desk", {"Main) (Spare"}},
        {"10.0.1.", {"Cam 1"}},
        {"magewell", {"Cam 1"}},
        {"5961", {}},
        {"\tfeed ", {"Feed"}},
    };
    auto* search = view->findChild<QLineEdit*>("search");
    EXPECT_EQ(search->placeholderText(), "Search source, machine, IP or manufacturer");
    for (const auto& c : cases) {
        search->setText(QString::fromUtf8(c.search));
        EXPECT_EQ(column(NDISourcesTableModel::sourceColumn), c.sources) << c.search;
        // The table stays, without a message, and the bottom bar counts every source.
        EXPECT_TRUE(table()->isVisible()) << c.search;
        EXPECT_EQ(label("count"), "3 sources") << c.search;
    }
}

TEST_F(NDIViewTest, PingListsTakeSourcesWithAnAddressNamedByTheirSourcePart) {
    makeView();
    announceThree();
    auto* footer = view->findChild<QToolButton*>("pingMenu");
    ASSERT_TRUE(footer->isVisible());
    EXPECT_EQ(footer->text(), "Add All to Ping List");

    // Two selected, one of them without an IPv4 address: the title counts both, the list gets one.
    view->setSelection({desk, ipv6Box});
    EXPECT_EQ(footer->text(), "Add 2 Selected to Ping List");
    view->setSelection({desk, studio});
    EXPECT_EQ(footer->text(), "Add 2 Selected to Ping List");
    footer->menu()->aboutToShow();
    EXPECT_EQ(actionTexts(*footer->menu()), (Texts{QString::fromUtf8("New List \u201CNDI sources\u201D")}));
    footer->menu()->actions().front()->trigger();
    ASSERT_TRUE(model->banner());
    EXPECT_EQ(model->banner()->text, "Added 2 devices to \u201CNDI sources\u201D.");
    ASSERT_EQ(model->pingGroups().size(), 1u);
    const PingGroup& group = model->pingGroups().front();
    EXPECT_EQ(group.name, "NDI sources");
    ASSERT_EQ(group.targets.size(), 2u);
    EXPECT_EQ(group.targets[0].name, "Main) (Spare");
    EXPECT_EQ(group.targets[0].host, "192.168.9.9");
    EXPECT_EQ(group.targets[1].name, "Cam 1");
    EXPECT_EQ(group.targets[1].host, "10.0.1.20");

    // Now there is a list: it comes first, with a divider before the new list.
    QMenu menu;
    EXPECT_EQ(contextMenu({}, menu), (Texts{QString::fromUtf8("Add to \u201CNDI sources\u201D"), "--",
                                            QString::fromUtf8("New List \u201CNDI sources\u201D")}));
}

TEST_F(NDIViewTest, ContextMenuOfOneSourceAndItsCopies) {
    makeView();
    announceThree();
    // No runtime: no "Route to"; a source with an address offers its copies.
    QMenu one;
    EXPECT_EQ(contextMenu({studio}, one), (Texts{"Preview", "--", QString::fromUtf8("New List \u201CNDI sources\u201D"), "--",
                                                 "Copy IP Address", "Copy Source Name"}));
    action(one, "Copy IP Address")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "10.0.1.20");
    action(one, "Copy Source Name")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromStdString(studio));

    QMenu v6;
    EXPECT_EQ(contextMenu({ipv6Box}, v6), (Texts{"Preview", "--", QString::fromUtf8("New List \u201CNDI sources\u201D")}));
    // Several sources, or none: only the ping-list items.
    QMenu two;
    EXPECT_EQ(contextMenu({studio, desk}, two), (Texts{QString::fromUtf8("New List \u201CNDI sources\u201D")}));

    // A source the search hides still counts.
    view->findChild<QLineEdit*>("search")->setText("desk");
    QMenu hidden;
    EXPECT_EQ(contextMenu({studio}, hidden).front(), "Preview");
}

TEST_F(NDIViewTest, ASingleSelectionOpensThePreviewAndTheMenuReopensIt) {
    makeView();
    announceThree();
    auto* holder = view->findChild<QWidget*>("previewHolder");
    auto* panel = view->findChild<NDIPreviewPanel*>("previewPanel");
    EXPECT_FALSE(holder->isVisible());

    view->setSelection({studio});
    ASSERT_EQ(view->previewing(), QString::fromStdString(studio));
    EXPECT_TRUE(holder->isVisible());
    EXPECT_EQ(panel->titleLabel()->text(), "Cam 1");
    EXPECT_EQ(panel->machineLabel()->text(), "STUDIO-PC");
    EXPECT_EQ(view->preview().source(), QString::fromStdString(studio));
    // Without a runtime the preview says why.
    EXPECT_EQ(panel->statusLabel()->text(), notFound);

    // Two rows: the preview stays on the earlier single selection.
    view->setSelection({studio, desk});
    EXPECT_EQ(view->previewing(), QString::fromStdString(studio));

    view->setSelection({desk});
    EXPECT_EQ(view->previewing(), QString::fromStdString(desk));
    EXPECT_EQ(panel->titleLabel()->text(), "Main) (Spare");

    // Closing leaves the selection; the same row selected still does not reopen it; "Preview" does.
    panel->closeButton()->click();
    EXPECT_FALSE(view->previewing());
    EXPECT_FALSE(holder->isVisible());
    EXPECT_FALSE(view->preview().source());
    EXPECT_EQ(view->selection(), std::set<std::string>{desk});
    view->setSelection({desk});
    EXPECT_FALSE(view->previewing());
    QMenu menu;
    contextMenu({desk}, menu);
    action(menu, "Preview")->trigger();
    EXPECT_EQ(view->previewing(), QString::fromStdString(desk));

    // Leaving the screen closes it.
    view->hide();
    EXPECT_FALSE(view->previewing());
    EXPECT_FALSE(view->browser().browsing());
}

// The first picture fills the preview's 16:9 box, although the picture's label was hidden until then.
TEST_F(NDIViewTest, ThePictureFillsThePreviewBox) {
    makeView(true);
    fake.script({FakeNDIRuntime::Capture::frame(640, 360)});
    fake.holdWhenIdle();
    announceThree();
    view->setSelection({studio});
    // The limits only stop a hung case.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->preview().image().has_value(); }, 60000));
    auto* panel = view->findChild<NDIPreviewPanel*>("previewPanel");
    auto* box = panel->findChild<QWidget*>("picture");
    auto* image = panel->findChild<QLabel*>("image");
    const auto filled = [&] {
        const QSize inside = box->contentsRect().marginsRemoved(box->layout()->contentsMargins()).size();
        return image->pixmap().size() == QSize(640, 360).scaled(inside, Qt::KeepAspectRatio);
    };
    EXPECT_TRUE(QTest::qWaitFor(filled, 60000)) << "picture " << image->pixmap().width() << "x" << image->pixmap().height()
                                         << " in a box of " << box->width() << "x" << box->height();
    fake.release();
}

TEST_F(NDIViewTest, RefreshBrowsesAgainFromAnEmptyList) {
    makeView();
    announceThree();
    view->findChild<QLineEdit*>("search")->setText("cam");
    view->findChild<QPushButton*>("refresh")->click();
    settle();
    EXPECT_EQ(dns->count("browse", "_ndi._tcp"), 2);
    EXPECT_EQ(dns->live("browse"), 1);
    EXPECT_TRUE(view->browser().devices().empty());
    EXPECT_TRUE(view->findChild<QWidget*>("empty")->isVisible());
    EXPECT_EQ(label("count"), "0 sources");
    EXPECT_FALSE(view->findChild<QToolButton*>("pingMenu")->isVisible());
    // The search is kept.
    EXPECT_EQ(view->findChild<QLineEdit*>("search")->text(), "cam");
    announce(studio, "10.0.1.20");
    settle();
    EXPECT_EQ(column(NDISourcesTableModel::sourceColumn), (Texts{"Cam 1"}));

    // A failed browse says why, in the header.
    dns->browseFails(-65563);
    settle();
    auto* failure = view->findChild<SymbolText*>("failure");
    EXPECT_TRUE(failure->isVisible());
    EXPECT_TRUE(failure->text().startsWith("Discovery failed: the service is not running."));
    EXPECT_EQ(label("emptyText"), "Not browsing");
}

TEST_F(NDIViewTest, WithoutARuntimeTheSectionWarnsAndCannotAdd) {
    // An output stored earlier still shows, with its routing.
    Defaults::set(QString::fromLatin1(NDIRouter::settingsKey),
                  QString::fromUtf8(R"js([{"id": "6F1C2B1E-8D2A-4B4E-9A7C-1D2E3F4A5B6C", "name": "Stage", "source": "STUDIO-PC (Cam 1)"}])js"));
    makeView();
    announceThree();
    EXPECT_FALSE(section().addButton()->isEnabled());
    EXPECT_EQ(section().addButton()->text(), "Add Output");
    EXPECT_FALSE(section().runtimeLabel()->isVisible());
    EXPECT_TRUE(section().message()->isVisible());
    EXPECT_EQ(section().message()->text(), notFound);
    EXPECT_EQ(section().message()->symbol(), "exclamationmark.triangle.fill");
    ASSERT_EQ(section().rows().size(), 1u);
    EXPECT_TRUE(section().rows().front()->isEnabled());
    EXPECT_EQ(section().rows().front()->picker()->currentText(), QString::fromUtf8("Cam 1 \u2014 STUDIO-PC"));
    // No runtime: no "Route to", although there is an output.
    QMenu menu;
    EXPECT_EQ(contextMenu({studio}, menu).front(), "Preview");

    // No outputs either: the warning still takes the help text's place.
    router->remove(router->outputs().front().id);
    EXPECT_TRUE(section().rows().empty());
    EXPECT_EQ(section().message()->text(), notFound);
}

TEST_F(NDIViewTest, RouterRowsPickersAndReceiverCounts) {
    makeView(true);
    announceThree();
    announce("GONE (Cam 2)", "10.0.1.40");
    settle();
    EXPECT_TRUE(section().addButton()->isEnabled());
    EXPECT_TRUE(section().runtimeLabel()->isVisible());
    EXPECT_EQ(section().runtimeLabel()->text(), "NDI 6 (fake)");
    EXPECT_EQ(section().message()->text(), QString::fromUtf8(NDIRouterSection::helpText));
    EXPECT_TRUE(section().rows().empty());

    section().addButton()->click();
    ASSERT_EQ(section().rows().size(), 1u);
    EXPECT_FALSE(section().message()->isVisible());
    RouterOutputRow* row = section().rows().front();
    EXPECT_EQ(row->nameField()->text(), "Vantrel Router 1");
    EXPECT_EQ(row->nameField()->placeholderText(), "Output name");
    EXPECT_EQ(row->nameField()->toolTip(),
              "Published on the network as \"STUDIO-MAC (Vantrel Router 1)\". Press Return to rename.");
    EXPECT_EQ(row->removeButton()->toolTip(), "Remove this router output");
    const QString nothing = QString::fromUtf8("\u2014 Nothing (black) \u2014");
    EXPECT_EQ(pickerTexts(*row->picker()),
              (Texts{nothing, QString::fromUtf8("Main) (Spare \u2014 Desk"), QString::fromUtf8("Cam 2 \u2014 GONE"),
                     QString::fromUtf8("Feed \u2014 IPV6-BOX"), QString::fromUtf8("Cam 1 \u2014 STUDIO-PC")}));
    EXPECT_EQ(row->picker()->currentText(), nothing);

    // Choosing a source routes the output; the picker follows what the router publishes.
    row->picker()->activated(2);
    EXPECT_EQ(router->outputs().front().source, "GONE (Cam 2)");
    EXPECT_EQ(row->picker()->currentText(), QString::fromUtf8("Cam 2 \u2014 GONE"));
    // The source goes away: the routing stays visible, marked offline.
    dns->advert("GONE (Cam 2)", 7, false);
    settle();
    EXPECT_EQ(pickerTexts(*row->picker())[1], QString::fromUtf8("Cam 2 \u2014 GONE (offline)"));
    EXPECT_EQ(row->picker()->currentText(), QString::fromUtf8("Cam 2 \u2014 GONE (offline)"));
    row->picker()->activated(0);
    EXPECT_EQ(router->outputs().front().source, std::nullopt);

    // An output named like a source's part leaves that source out of every picker.
    row->nameField()->setText(" Cam 1 ");
    row->nameField()->returnPressed();
    EXPECT_EQ(router->outputs().front().name, " Cam 1 ");  // as typed
    row->nameField()->setText("Cam 1");
    QTest::keyClick(row->nameField(), Qt::Key_Return);
    EXPECT_EQ(router->outputs().front().name, "Cam 1");
    EXPECT_EQ(pickerTexts(*row->picker()), (Texts{nothing, QString::fromUtf8("Main) (Spare \u2014 Desk"),
                                                  QString::fromUtf8("Feed \u2014 IPV6-BOX")}));
    EXPECT_EQ(view->routableSources(), (std::vector<std::string>{desk, ipv6Box}));

    // Receiver counts, from the router's poll.
    section().addButton()->click();
    ASSERT_EQ(section().rows().size(), 2u);
    RouterOutputRow* second = section().rows()[1];
    EXPECT_EQ(second->nameField()->text(), "Vantrel Router 2");
    fake.setConnections("Cam 1", 1);
    timers->advance(2s);
    EXPECT_EQ(row->receivers()->text(), "1 receiver");
    EXPECT_EQ(second->receivers()->text(), "0 receivers");
    EXPECT_NE(row->receivers()->palette().color(QPalette::WindowText),
              second->receivers()->palette().color(QPalette::WindowText));
    fake.setConnections("Cam 1", 2);
    timers->advance(2s);
    EXPECT_EQ(row->receivers()->text(), "2 receivers");

    // Leaving the field sends nothing; the typed text stays, and survives another row's removal; remove
    // asks no question.
    settle();
    second->nameField()->setText("typing");
    emit second->nameField()->editingFinished();
    EXPECT_EQ(router->outputs()[1].name, "Vantrel Router 2");
    row->removeButton()->click();
    settle();
    ASSERT_EQ(section().rows().size(), 1u);
    EXPECT_EQ(section().rows().front(), second);
    EXPECT_EQ(second->nameField()->text(), "typing");
    EXPECT_EQ(router->outputs().size(), 1u);
    // Shown anew, the row shows the output's name again.
    view->hide();
    view->show();
    EXPECT_EQ(second->nameField()->text(), "Vantrel Router 2");
}

TEST_F(NDIViewTest, RouteToOffersEveryOutputWithARuntime) {
    makeView(true, std::nullopt);
    announceThree();
    QMenu none;
    EXPECT_EQ(contextMenu({studio}, none).front(), "Preview");  // no output yet
    router->addOutput();
    router->addOutput();
    router->rename(router->outputs()[0].id, "Cam 1");
    EXPECT_EQ(section().rows().front()->nameField()->toolTip(),
              "Published on the network as \"this Mac (Cam 1)\". Press Return to rename.");

    QMenu menu;
    EXPECT_EQ(contextMenu({studio}, menu),
              (Texts{"Route to", "--", "Preview", "--", QString::fromUtf8("New List \u201CNDI sources\u201D"), "--",
                     "Copy IP Address", "Copy Source Name"}));
    QMenu* routeTo = menu.actions().front()->menu();
    ASSERT_NE(routeTo, nullptr);
    // Every output, the one whose name hides this source from the pickers too.
    EXPECT_EQ(actionTexts(*routeTo), (Texts{"Cam 1", "Vantrel Router 2"}));
    routeTo->actions().front()->trigger();
    EXPECT_EQ(router->outputs()[0].source, studio);
    // Several sources: no "Route to".
    QMenu two;
    EXPECT_EQ(contextMenu({studio, desk}, two).front(), QString::fromUtf8("New List \u201CNDI sources\u201D"));
}

TEST_F(NDIViewTest, TestHooksPreviewASourceAndRouteAfterFiveSeconds) {
    hooks.insert("CORVALE_NDI_TEST", "1");
    hooks.insert("CORVALE_NDI_PREVIEW", QString::fromStdString(desk));
    makeView(true);
    view->show();
    EXPECT_EQ(view->previewing(), QString::fromStdString(desk));
    announce(studio, "10.0.1.20");
    announce(desk, "192.168.9.9");
    settle();
    timers->advance(4999ms);
    EXPECT_TRUE(router->outputs().empty());
    timers->advance(1ms);
    ASSERT_EQ(router->outputs().size(), 1u);
    EXPECT_EQ(router->outputs().front().source, desk);  // the first routable source
    view->closePreview();
}

TEST_F(NDIViewTest, TheTestHookAddsAnOutputEvenWithNothingToRoute) {
    hooks.insert("CORVALE_NDI_TEST", "");
    makeView(true);
    view->show();
    view->hide();  // it runs when the page has left the screen too
    timers->advance(5s);
    ASSERT_EQ(router->outputs().size(), 1u);
    EXPECT_EQ(router->outputs().front().source, std::nullopt);
}

TEST_F(NDIViewTest, TheNDIToolOpensThisPageWithTheModelsOneRouter) {
    std::unique_ptr<QWidget> first(PaneRegistry::standard().make(*model, SidebarItem::plain(SidebarItem::Kind::ndi)));
    auto* page = dynamic_cast<NDISourcesView*>(first.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->windowTitle(), "NDI Sources");
    NDIRouter& owned = NDIRouter::ownedBy(*model);
    // Made on first use and kept by the model: a second page shows the same outputs.
    owned.addOutput();
    std::unique_ptr<QWidget> second(PaneRegistry::standard().make(*model, SidebarItem::plain(SidebarItem::Kind::ndi)));
    EXPECT_EQ(&NDIRouter::ownedBy(*model), &owned);
    EXPECT_EQ(static_cast<NDISourcesView*>(second.get())->routerSection().rows().size(), 1u);
    EXPECT_EQ(model->findChildren<NDIRouter*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

// Pictures for scripts/screenshot-ndi, saved to VANTREL_SHOT_DIR.
class NDIScreenshots : public NDIViewTest {
protected:
    static void save(QWidget* widget, const char* name) {
        const QString dir = qEnvironmentVariable("VANTREL_SHOT_DIR", QDir::tempPath());
        EXPECT_TRUE(saveScreenshot(*widget, dir + "/" + name));
    }
    // Selects the picker entry with this text, as a click on it does.
    static void pick(RouterOutputRow* row, const QString& text) {
        const int at = row->picker()->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        emit row->picker()->activated(at);
    }
};

// Without a runtime: the warning in the router section, an output stored earlier still listed.
TEST_F(NDIScreenshots, DISABLED_RuntimeWarning) {
    Defaults::set(QString::fromLatin1(NDIRouter::settingsKey),
                  QString::fromUtf8(R"js([{"id": "6F1C2B1E-8D2A-4B4E-9A7C-1D2E3F4A5B6C", "name": "Stage", "source": "STUDIO-PC (Cam 1)"}])js"));
    makeView();
    announceThree();
    save(view.get(), "ndi-runtime-warning.png");
}

// The sources with the first one selected, its preview showing the fake runtime's frames (640 × 360 BGRA
// whose bytes count up, so stripes of colour); the last frame stays while the capture waits for more.
TEST_F(NDIScreenshots, DISABLED_SourcesWithPreview) {
    makeView(true);
    std::vector<FakeNDIRuntime::Capture> frames;
    for (int i = 0; i < 4; ++i) {
        auto frame = FakeNDIRuntime::Capture::frame(640, 360);
        frame.fill = std::uint8_t(i * 40);
        frames.push_back(frame);
    }
    fake.script(frames);
    fake.holdWhenIdle();
    announceThree();
    view->setSelection({studio});
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->preview().image() && view->preview().fps(); }));
    save(view.get(), "ndi-sources-preview.png");
    fake.release();
}

// Router rows: one output carrying a source with two receivers, one whose source has gone offline, one
// sending black.
TEST_F(NDIScreenshots, DISABLED_RouterRows) {
    makeView(true);
    announceThree();
    announce("GONE (Cam 2)", "10.0.1.40");
    settle();
    for (int i = 0; i < 3; ++i) section().addButton()->click();
    ASSERT_EQ(section().rows().size(), 3u);
    pick(section().rows()[0], QString::fromUtf8("Cam 1 \u2014 STUDIO-PC"));
    pick(section().rows()[1], QString::fromUtf8("Cam 2 \u2014 GONE"));
    dns->advert("GONE (Cam 2)", 7, false);
    settle();
    fake.setConnections("Vantrel Router 1", 2);
    fake.setConnections("Vantrel Router 2", 1);
    timers->advance(2s);
    ASSERT_EQ(section().rows()[0]->receivers()->text(), "2 receivers");
    save(view.get(), "ndi-router.png");
}

}  // namespace
