#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "Platform/ToolVisibility.h"
#include "Shell/DetailArea.h"
#include "Shell/MainSidebar.h"
#include "Shell/SidebarModel.h"
#include "Shell/Tool.h"
#include "Support/LibrarySamples.h"
#include "Support/ModelHarness.h"
#include "Ui/Icons.h"

namespace {

const std::string usbLAN = "USB 10/100/1000 LAN";       // en7, carries the VLAN "Stage"
const std::string slot1 = "Thunderbolt Ethernet Slot 1";  // en8

QStringList menuTexts(const QMenu& menu) {
    QStringList out;
    for (const QAction* action : menu.actions()) out << (action->isSeparator() ? QStringLiteral("—") : action->text());
    return out;
}

class SidebarTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        makeModel();
        tools = std::make_unique<ToolVisibility>();
    }
    void TearDown() override {
        sidebar.reset();
        tools.reset();
        ModelTest::TearDown();
    }

    MainSidebar& makeSidebar() {
        sidebar = std::make_unique<MainSidebar>(*model, *tools);
        return *sidebar;
    }

    QStringList titles(const QString& section) const {
        QStringList out;
        for (const QString& text : sidebar->rowTexts(section)) out << text.section('\n', 0, 0);
        return out;
    }
    const SidebarRow* row(const QString& section, const QString& title) const {
        return sidebar->rows()->row(sidebar->indexOfTitle(section, title));
    }
    void choose(const QModelIndex& index) {
        ASSERT_TRUE(index.isValid());
        sidebar->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    // Lets the coalesced redraws of this turn run.
    static void settle() { QCoreApplication::processEvents(); }

    std::unique_ptr<ToolVisibility> tools;
    std::unique_ptr<MainSidebar> sidebar;
};

TEST_F(SidebarTest, SectionsInOrderEachWithItsRowsAndButtons) {
    const auto preset = dhcpPreset("Wi-Fi", "Home");
    const auto stage = Samples::pingGroup("Stage");
    model->setPresets({preset});
    model->setPingGroups({stage});
    model->setGlobals({Samples::global("Show Day", {preset.id}), Samples::global("Rehearsal", {}, stage.id)});
    model->setPlannedVLANs({Samples::plan("Lighting", 30)});
    model->setHidden(slot1, true);
    makeSidebar();

    QStringList sections;
    for (int i = 0; i < sidebar->rows()->rowCount(); ++i) sections << sidebar->rows()->index(i, 0).data().toString();
    EXPECT_EQ(sections, (QStringList{"Interfaces", "Tools", "VLANs", "Global Presets"}));
    // The VLAN interface is listed with the VLANs only; the disabled bridge sorts last; the hidden one is counted.
    EXPECT_EQ(titles("Interfaces"),
              (QStringList{QString::fromStdString(usbLAN), "Wi-Fi", "Thunderbolt Bridge", "Show 1 Hidden"}));
    EXPECT_EQ(titles("VLANs"), (QStringList{"Stage", "Lighting", "New VLAN"}));
    QStringList shownTools;
    for (const Tool tool : tools->visible()) shownTools << QString::fromUtf8(tool.title().data(), qsizetype(tool.title().size()));
    EXPECT_EQ(titles("Tools"), shownTools);
    EXPECT_EQ(sidebar->rowTexts("Global Presets"),
              (QStringList{"Show Day\n1 interface", "Rehearsal\nNo interfaces \u00B7 Stage", "New Global Preset"}));
    EXPECT_EQ(row("Global Presets", "Show Day")->applied, model->isActive(model->globals()[0]));

    const SidebarRow* stageRow = row("VLANs", "Stage");
    ASSERT_TRUE(stageRow);
    EXPECT_EQ(stageRow->badge, "VLAN 10");
    EXPECT_EQ(stageRow->detail, "on " + usbLAN);
    EXPECT_EQ(row("Interfaces", "Wi-Fi")->internet, model->internetService() == "Wi-Fi");
    const auto tip = sidebar->indexOfTitle("Interfaces", "Show 1 Hidden").data(Qt::ToolTipRole).toString();
    EXPECT_EQ(tip, "Show hidden interfaces (right-click one to unhide it)");
    EXPECT_EQ(sidebar->rowTexts("Tools").front(),
              "Service Order\n" + (model->internetService() ? "Internet via " + QString::fromStdString(*model->internetService())
                                                            : QStringLiteral("No internet route")));
}

TEST_F(SidebarTest, ShowHiddenListsThemDimmedAndTheButtonFollowsTheCount) {
    model->setHidden(slot1, true);
    makeSidebar();
    sidebar->activate(sidebar->indexOfTitle("Interfaces", "Show 1 Hidden"));
    EXPECT_TRUE(sidebar->showHidden());
    EXPECT_EQ(titles("Interfaces").last(), "Done");
    ASSERT_TRUE(row("Interfaces", QString::fromStdString(slot1)));
    EXPECT_TRUE(row("Interfaces", QString::fromStdString(slot1))->hidden);

    // Unhiding the last one from its menu removes the button; listing hidden ones stays on.
    std::unique_ptr<QMenu> menu(sidebar->contextMenuFor(sidebar->indexOfTitle("Interfaces", QString::fromStdString(slot1)), nullptr));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menuTexts(*menu), QStringList{"Show in Sidebar"});
    menu->actions().front()->trigger();
    settle();
    EXPECT_FALSE(titles("Interfaces").contains("Done"));
    EXPECT_TRUE(sidebar->showHidden());

    // A service hidden now stays listed, dimmed, and the button comes back reading "Done".
    menu.reset(sidebar->contextMenuFor(sidebar->indexOfTitle("Interfaces", "Wi-Fi"), nullptr));
    EXPECT_EQ(menuTexts(*menu), QStringList{"Hide from Sidebar"});
    menu->actions().front()->trigger();
    settle();
    EXPECT_TRUE(row("Interfaces", "Wi-Fi")->hidden);
    EXPECT_EQ(titles("Interfaces").last(), "Done");
    EXPECT_EQ(model->hiddenServices(), std::set<std::string>{"Wi-Fi"});
}

TEST_F(SidebarTest, ARefreshChangesOnlyTheRowsThatChangedAndKeepsTheSelection) {
    makeSidebar();
    const QString slot = QString::fromStdString(slot1);
    choose(sidebar->indexOfTitle("Interfaces", slot));
    ASSERT_EQ(model->selection(), SidebarItem::service(slot1));

    QSignalSpy resets(sidebar->rows(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(sidebar->rows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(sidebar->rows(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(sidebar->rows(), &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(sidebar->rows(), &QAbstractItemModel::dataChanged);
    refreshNow();
    settle();
    EXPECT_EQ(resets.count() + inserted.count() + removed.count() + moved.count() + changed.count(), 0)
        << "nothing changed, so nothing is redrawn";

    // Slot 1 loses its cable: it moves below Wi-Fi, only its row is redrawn, and the selection stays on it.
    const QPersistentModelIndex slotRow = sidebar->indexOfTitle("Interfaces", slot);
    const QPersistentModelIndex usbRow = sidebar->indexOfTitle("Interfaces", QString::fromStdString(usbLAN));
    ASSERT_EQ(mac.ctl({"link", "en8", "down"}).exitCode, 0);
    refreshNow();
    settle();
    EXPECT_EQ(resets.count() + inserted.count() + removed.count(), 0);
    EXPECT_EQ(moved.count(), 1);
    QList<QModelIndex> redrawn;
    for (const auto& args : changed) redrawn << args.front().value<QModelIndex>();
    EXPECT_TRUE(redrawn.contains(QModelIndex(slotRow)));
    EXPECT_FALSE(redrawn.contains(QModelIndex(usbRow)));
    EXPECT_FALSE(redrawn.contains(sidebar->indexOfTitle("Interfaces", "Wi-Fi")));
    EXPECT_EQ(titles("Interfaces").indexOf(slot), titles("Interfaces").indexOf("Wi-Fi") + 1);
    EXPECT_TRUE(sidebar->rowTexts("Interfaces").contains(slot + "\nNo cable"));
    EXPECT_EQ(sidebar->currentIndex(), QModelIndex(slotRow));
    EXPECT_TRUE(sidebar->selectionModel()->isSelected(slotRow));
    EXPECT_EQ(model->selection(), SidebarItem::service(slot1));
}

TEST_F(SidebarTest, SelectionRoutesToOnePanePerKindAndKey) {
    const auto global = Samples::global("Show Day");
    model->setGlobals({global});
    makeSidebar();
    DetailArea detail(*model, PaneRegistry::standard());

    choose(sidebar->indexOfTitle("Interfaces", "Wi-Fi"));
    // Held weakly: a pane that was replaced is deleted, and a new one may come at the same address.
    QPointer<QWidget> wifiPane = detail.currentPane();
    EXPECT_EQ(detail.route().pane, DetailRoute::Pane::service);
    refreshNow();
    settle();
    EXPECT_EQ(detail.currentPane(), wifiPane) << "a refresh keeps the pane";

    choose(sidebar->indexOfTitle("Interfaces", QString::fromStdString(usbLAN)));
    EXPECT_TRUE(wifiPane.isNull() || detail.currentPane() != wifiPane);
    QWidget* usbPane = detail.currentPane();
    choose(sidebar->indexOfTitle("Global Presets", "Show Day"));
    EXPECT_EQ(detail.route(), (DetailRoute{DetailRoute::Pane::global, SidebarItem::global(global.id)}));
    choose(sidebar->indexOfTitle("Tools", "UniFi"));
    EXPECT_EQ(detail.route().pane, DetailRoute::Pane::tool);
    EXPECT_NE(detail.currentPane(), usbPane);

    // A selected service that leaves shows the empty detail and comes back by itself, as a new pane.
    choose(sidebar->indexOfTitle("Interfaces", "Wi-Fi"));
    wifiPane = detail.currentPane();
    ASSERT_EQ(mac.ctl({"rename-service", "Wi-Fi", "Wireless"}).exitCode, 0);
    refreshNow();
    EXPECT_EQ(detail.route().pane, DetailRoute::Pane::empty);
    EXPECT_EQ(model->selection(), SidebarItem::service("Wi-Fi"));
    ASSERT_EQ(mac.ctl({"rename-service", "Wireless", "Wi-Fi"}).exitCode, 0);
    refreshNow();
    EXPECT_EQ(detail.route().pane, DetailRoute::Pane::service);
    EXPECT_TRUE(wifiPane.isNull() || detail.currentPane() != wifiPane);

    // Headers and buttons never take the selection.
    choose(sidebar->rows()->sectionIndex(SidebarSection::Id::tools));
    settle();
    EXPECT_EQ(model->selection(), SidebarItem::service("Wi-Fi"));
}

TEST_F(SidebarTest, TheDeleteKeyDeletesOnlyAGlobalPreset) {
    const auto global = Samples::global("Show Day");
    const auto plan = Samples::plan("Lighting", 30);
    model->setGlobals({global});
    model->setPlannedVLANs({plan});
    makeSidebar();

    for (const auto& [section, title] : std::vector<std::pair<QString, QString>>{
             {"Interfaces", "Wi-Fi"}, {"VLANs", "Lighting"}, {"Tools", "UniFi"}}) {
        choose(sidebar->indexOfTitle(section, title));
        QTest::keyClick(sidebar.get(), Qt::Key_Delete);
        QTest::keyClick(sidebar.get(), Qt::Key_Backspace);
    }
    EXPECT_EQ(model->plannedVLANs().size(), 1u);
    EXPECT_EQ(model->globals().size(), 1u);

    choose(sidebar->indexOfTitle("Global Presets", "Show Day"));
    QTest::keyClick(sidebar.get(), Qt::Key_Backspace);
    EXPECT_TRUE(model->globals().empty());
    settle();
    EXPECT_EQ(titles("Global Presets"), QStringList{"New Global Preset"});
}

TEST_F(SidebarTest, RowMenusAndButtonsOfPlansAndGlobalPresets) {
    const auto plan = Samples::plan("Lighting", 30);
    model->setPlannedVLANs({plan});
    model->setGlobals({Samples::global("A"), Samples::global("B"), Samples::global("C")});
    makeSidebar();

    std::unique_ptr<QMenu> menu(sidebar->contextMenuFor(sidebar->indexOfTitle("Global Presets", "A"), nullptr));
    EXPECT_EQ(menuTexts(*menu), (QStringList{"Apply", "—", "Delete"}));
    menu.reset(sidebar->contextMenuFor(sidebar->indexOfTitle("VLANs", "Lighting"), nullptr));
    EXPECT_EQ(menuTexts(*menu), QStringList{"Delete Plan"});
    menu->actions().front()->trigger();
    EXPECT_TRUE(model->plannedVLANs().empty());
    EXPECT_EQ(sidebar->contextMenuFor(sidebar->indexOfTitle("VLANs", "New VLAN"), nullptr), nullptr);

    sidebar->activate(sidebar->indexOfTitle("Global Presets", "New Global Preset"));
    ASSERT_EQ(model->globals().size(), 4u);
    EXPECT_EQ(model->globals().back().name, "Global Preset 4");
    EXPECT_EQ(model->selection(), SidebarItem::global(model->globals().back().id));
    settle();
    EXPECT_TRUE(sidebar->selectionModel()->isSelected(sidebar->indexOfTitle("Global Presets", "Global Preset 4")));

    sidebar->activate(sidebar->indexOfTitle("VLANs", "New VLAN"));
    EXPECT_TRUE(model->showNewVLAN());
    ASSERT_TRUE(sidebar->newVLANSheet());
    sidebar->newVLANSheet()->reject();
    EXPECT_FALSE(model->showNewVLAN());
}

TEST_F(SidebarTest, TheAddToolMenuListsHiddenToolsByGroupAndSelectsTheChosenOne) {
    makeSidebar();
    QMenu* menu = sidebar->addToolMenu();
    emit menu->aboutToShow();
    QStringList expected{"Audio && Video"};
    for (const Tool tool : Tool::allCases())
        if (tool.group() == Tool::Group::av)  // an ampersand in a menu is written twice ("Shure Mics && DSP")
            expected << QString::fromUtf8(tool.title().data(), qsizetype(tool.title().size())).replace('&', "&&");
    EXPECT_EQ(menuTexts(*menu), expected);
    EXPECT_EQ(expected.size(), 15) << "the group's title and its fourteen tools";
    EXPECT_EQ(sidebar->addToolButton()->toolTip(), "Add a tool to the sidebar");

    // Adding ATEM lists it in catalogue order and selects it.
    for (QAction* action : menu->actions())
        if (action->text() == "ATEM") action->trigger();
    EXPECT_TRUE(tools->isShown(Tool::atem));
    EXPECT_EQ(model->selection(), Tool(Tool::atem).sidebarItem());
    EXPECT_EQ(titles("Tools").indexOf("ATEM"), titles("Tools").indexOf("Luminex GigaCore") + 1);
    EXPECT_TRUE(sidebar->selectionModel()->isSelected(sidebar->indexOfTitle("Tools", "ATEM")));

    tools->showAll();
    tools->set(Tool::dmx, false);
    emit menu->aboutToShow();
    EXPECT_EQ(menuTexts(*menu), (QStringList{"Lighting", "sACN / Art-Net"}));
    tools->showAll();
    emit menu->aboutToShow();
    EXPECT_EQ(menuTexts(*menu), QStringList{"All tools are shown"});

    // A tool's own menu hides it; the selection, on it, moves to the first visible service.
    choose(sidebar->indexOfTitle("Tools", "Command Console"));
    std::unique_ptr<QMenu> rowMenu(sidebar->contextMenuFor(sidebar->indexOfTitle("Tools", "Command Console"), nullptr));
    ASSERT_EQ(rowMenu->actions().size(), 2);
    EXPECT_EQ(rowMenu->actions()[0]->text(), "Hide Command Console");
    EXPECT_EQ(rowMenu->actions()[1]->menu()->title(), "Tools");
    rowMenu->actions()[0]->trigger();
    EXPECT_FALSE(titles("Tools").contains("Command Console"));
    EXPECT_EQ(model->selection(), SidebarItem::service(model->visibleServices().front().name));
}

}  // namespace

// Moved by the arrow keys past the part in sight, the list follows: the current row is always in sight,
// also a row of which only a sliver showed at the bottom edge. The keys pass over section titles and button
// rows, from the interfaces into the tools and back.
TEST_F(SidebarTest, TheRowChosenByTheKeyboardStaysInSight) {
    tools->showAll();
    makeSidebar();
    sidebar->resize(260, 600);
    sidebar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sidebar.get()));
    const QModelIndex firstTool = sidebar->indexOfTitle("Tools", "Service Order");
    ASSERT_TRUE(firstTool.isValid());
    const QModelIndex lastInterface = sidebar->indexAbove(sidebar->indexAbove(firstTool));  // above the title
    ASSERT_TRUE(sidebar->rows()->row(lastInterface) && sidebar->rows()->row(lastInterface)->item);
    choose(lastInterface);
    settle();
    sidebar->resize(260, sidebar->visualRect(sidebar->indexOfTitle("Tools", "Dante Devices")).top() + 4);
    settle();
    // Qt's own scrolling by the pixel leaves the row's last pixel (blank padding) at the edge.
    const auto inSight = [&] {
        const QRect row = sidebar->visualRect(sidebar->currentIndex());
        return row.isValid() && sidebar->viewport()->rect().contains(row.adjusted(0, 0, 0, -1));
    };
    ASSERT_TRUE(inSight());
    QTest::keyClick(sidebar.get(), Qt::Key_Down);
    settle();
    EXPECT_EQ(model->selection(), Tool(Tool::serviceOrder).sidebarItem()) << "past the Tools title";
    int moves = 1;
    for (; moves < 40 && Tool::of(model->selection()) != Tool::console; ++moves) {
        QTest::keyClick(sidebar.get(), Qt::Key_Down);
        settle();
        EXPECT_TRUE(inSight()) << sidebar->currentIndex().data().toString().toStdString();
    }
    ASSERT_EQ(Tool::of(model->selection()), Tool::console) << "went down to the last tool";
    EXPECT_GT(sidebar->verticalScrollBar()->value(), 0);
    for (; moves > 0; --moves) {
        QTest::keyClick(sidebar.get(), Qt::Key_Up);
        settle();
        EXPECT_TRUE(inSight()) << sidebar->currentIndex().data().toString().toStdString();
    }
    EXPECT_EQ(sidebar->currentIndex(), lastInterface);
}
