// The ping rows and the ping panel, offscreen, over the model and a fake ping tool.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "Model/AppModel.h"
#include "Ping/HistoryBar.h"
#include "Ui/SymbolText.h"
#include "Ping/PingMonitor.h"
#include "Ping/PingPanel.h"
#include "Ping/PingRow.h"
#include "Support/ModelHarness.h"
#include "Support/TestSupport.h"
#include "Ui/ElidedLineEdit.h"

namespace {

using Kind = PingOutcome::Kind;

PingMonitor::State stateOf(std::optional<PingOutcome> outcome, std::vector<bool> history = {},
                           std::optional<PingMonitor::Time> lastReply = std::nullopt) {
    return PingMonitor::State{outcome, std::move(history), lastReply};
}

TEST(PingRowRules, StatusTextsAndColours) {
    const PingMonitor::Time now = PingMonitor::Time(std::chrono::hours(1000));
    const PingMonitor::Time twelvePointSevenAgo = now - std::chrono::milliseconds(12'700);
    const QColor green(52, 199, 89), red(255, 59, 48), orange(255, 149, 0);
    const struct {
        const char* label;
        std::optional<PingMonitor::State> state;
        bool paused;
        QString text;
        std::optional<QColor> dot;  // absent: the faint gray
    } cases[] = {
        {"paused with a reply", stateOf(PingOutcome::reply(3)), true, "Paused", std::nullopt},
        {"no loop", std::nullopt, false, "…", std::nullopt},
        {"no outcome yet", stateOf(std::nullopt), false, "…", std::nullopt},
        {"sub-millisecond reply", stateOf(PingOutcome::reply(0.456)), false, "0.46 ms", green},
        {"reply rounds", stateOf(PingOutcome::reply(12.6)), false, "13 ms", green},
        {"exactly one millisecond", stateOf(PingOutcome::reply(1.0)), false, "1 ms", green},
        {"just below one", stateOf(PingOutcome::reply(0.999)), false, "1.00 ms", green},
        {"unknown host", stateOf(PingOutcome::unresolved()), false, "Unknown host", orange},
        {"never answered", stateOf(PingOutcome::timeout()), false, "No reply", red},
        {"answered 12.7 s ago", stateOf(PingOutcome::timeout(), {true, false}, twelvePointSevenAgo), false,
         "No reply · last 12s ago", red},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PingRow::statusText(c.state, c.paused, now), c.text) << c.label;
        const QColor dot = PingRow::color(c.state, c.paused);
        if (c.dot)
            EXPECT_EQ(dot, *c.dot) << c.label;
        else
            EXPECT_LT(dot.alphaF(), 0.5) << c.label;
    }
    // The status colour follows the outcome alone, paused or not.
    EXPECT_EQ(PingRow::statusColor(stateOf(PingOutcome::timeout())), red);
    EXPECT_EQ(PingRow::statusColor(stateOf(PingOutcome::unresolved())), orange);
    EXPECT_EQ(PingRow::statusColor(stateOf(PingOutcome::reply(1))), PingRow::statusColor(std::nullopt));
}

TEST(PingRowRules, HistoryBarCells) {
    HistoryBar bar;
    EXPECT_EQ(bar.accessibleName(), "0 of last 0 pings answered");
    for (int i = 0; i < HistoryBar::cells; ++i) EXPECT_FALSE(bar.cell(i));

    bar.setHistory({true, false, true, true, false});  // oldest first
    for (int i = 0; i < 25; ++i) EXPECT_FALSE(bar.cell(i)) << i;
    EXPECT_EQ(bar.cell(25), true);
    EXPECT_EQ(bar.cell(26), false);
    EXPECT_EQ(bar.cell(29), false);  // the newest, at the right
    EXPECT_EQ(bar.accessibleName(), "3 of last 5 pings answered");

    std::vector<bool> long_(35, false);
    long_[4] = true;  // falls off the left edge
    long_[5] = true;  // the leftmost cell drawn
    bar.setHistory(long_);
    EXPECT_EQ(bar.cell(0), true);
    EXPECT_EQ(bar.cell(1), false);
    EXPECT_EQ(bar.accessibleName(), "2 of last 35 pings answered");
    EXPECT_EQ(bar.sizeHint(), QSize(134, 10));
}

TEST(PingRowRules, Routes) {
    const std::vector<Ping::NamedSubnet> subnets{{"Ethernet", "10.1.0.5", "255.255.0.0"}, {"Wi-Fi", "10.1.2.9", "255.255.255.0"}};
    using R = PingRow::Route;
    EXPECT_EQ(PingPanel::route("10.1.2.3", subnets), (R{R::Kind::local, "Ethernet"}));
    EXPECT_EQ(PingPanel::route(" \t10.1.2.3 ", subnets), (R{R::Kind::local, "Ethernet"}));
    EXPECT_EQ(PingPanel::route("10.9.0.1", subnets), (R{R::Kind::noLocalSubnet, {}}));
    EXPECT_EQ(PingPanel::route("printer.local", subnets), (R{R::Kind::unknown, {}}));
    EXPECT_EQ(PingPanel::route("10.1.2.3\n", subnets), (R{R::Kind::unknown, {}}));  // line breaks are not trimmed

    PingRow row;
    const PingMonitor::Time now = std::chrono::steady_clock::now();
    row.show({PingTarget{Uuid::random(), "", "10.9.0.1"}, std::nullopt, false, {R::Kind::noLocalSubnet, {}}}, now);
    EXPECT_EQ(row.routeLabel()->text(), "No matching subnet");
    EXPECT_EQ(row.routeLabel()->symbol(), "exclamationmark.triangle.fill");
    EXPECT_TRUE(row.routeLabel()->toolTip().startsWith("None of your interfaces has an address in this device's subnet."));
    EXPECT_EQ(row.removeButton()->toolTip(), "Remove 10.9.0.1 from this list");
    EXPECT_EQ(row.removeButton()->accessibleName(), "Remove device");
    row.show({PingTarget{Uuid::random(), "Desk", "10.1.2.3"}, std::nullopt, false, {R::Kind::local, "Ethernet"}}, now);
    EXPECT_EQ(row.routeLabel()->text(), "via Ethernet");
    EXPECT_EQ(row.removeButton()->toolTip(), "Remove Desk from this list");
    row.show({PingTarget{Uuid::random(), "Desk", "desk.local"}, std::nullopt, false, {}}, now);
    EXPECT_TRUE(row.routeLabel()->isHidden());
}

// The panel over a model whose pinger runs a fake ping tool: addresses ending in ".9" answer, every
// other host stays silent.
class PingPanelTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        const std::string script = R"(#!/bin/sh
for host; do :; done
case "$host" in
  *.9) echo "64 bytes from $host: icmp_seq=0 ttl=64 time=0.456 ms"; exit 0 ;;
  *) echo "Request timeout for icmp_seq 0"; exit 2 ;;
esac
)";
        ASSERT_TRUE(writeExecutable(home.filePath("ping").toStdString(), script));
        saved = PingMonitor::tool();
        PingMonitor::setTool({home.filePath("ping").toStdString(), false});
        makeModel();
        panel = std::make_unique<PingPanel>(*model);
    }
    void TearDown() override {
        panel.reset();
        model.reset();
        PingMonitor::setTool(saved);
    }

    QStringList pickerEntries() const {
        QStringList out;
        for (int i = 0; i < panel->picker()->count(); ++i) out << panel->picker()->itemText(i);
        return out;
    }
    QStringList menuEntries() const {
        QStringList out;
        for (auto* action : panel->listMenu()->actions()) out << (action->isSeparator() ? "—" : action->text());
        return out;
    }
    void addDevice(const QString& name, const QString& host) {
        panel->newNameField()->setText(name);
        panel->newHostField()->setText(host);
        panel->add();
    }

    PingMonitor::Tool saved;
    std::unique_ptr<PingPanel> panel;
};

TEST_F(PingPanelTest, WithoutListsTheAddRowCreatesOne) {
    EXPECT_EQ(pickerEntries(), QStringList{"No device lists"});
    EXPECT_EQ(menuEntries(), QStringList{"New Device List"});
    EXPECT_FALSE(panel->emptyState()->isHidden());
    EXPECT_FALSE(panel->pauseButton()->isVisibleTo(panel.get()));

    panel->newHostField()->setText(" \t ");
    EXPECT_FALSE(panel->addButton()->isEnabled());
    addDevice("", "  10.0.0.5  ");
    ASSERT_EQ(model->pingGroups().size(), 1u);
    const PingGroup& list = model->pingGroups().front();
    EXPECT_EQ(list.name, "Device List 1");
    EXPECT_EQ(model->activePingGroup(), list.id);
    ASSERT_EQ(list.targets.size(), 1u);
    EXPECT_EQ(list.targets[0].name, "10.0.0.5");
    EXPECT_EQ(list.targets[0].host, "10.0.0.5");
    EXPECT_TRUE(panel->newNameField()->text().isEmpty());
    EXPECT_TRUE(panel->newHostField()->text().isEmpty());
    EXPECT_EQ(pickerEntries(), QStringList{"Device List 1"});
    EXPECT_EQ(menuEntries(), (QStringList{"New Device List", "Rename…", "—", "Delete This List"}));
    EXPECT_EQ(panel->rows().size(), 1u);
}

TEST_F(PingPanelTest, ListMenu) {
    model->addPingGroup();
    model->addPingGroup();
    EXPECT_FALSE(panel->renaming());
    panel->listMenu()->actions().front()->trigger();  // New Device List
    EXPECT_EQ(model->currentPingGroup()->name, "Device List 3");
    EXPECT_TRUE(panel->renaming());
    EXPECT_FALSE(panel->listNameField()->isHidden());
    QTest::keyClicks(panel->listNameField(), " A");
    EXPECT_EQ(model->currentPingGroup()->name, "Device List 3 A");
    QTest::keyClick(panel->listNameField(), Qt::Key_Return);
    EXPECT_TRUE(panel->listNameField()->isHidden());
    // A new list without devices shows the hint and no summary.
    ASSERT_TRUE(panel->hint());
    EXPECT_EQ(panel->hint()->text(), "Add devices below — they'll be pinged every second.");
    EXPECT_TRUE(panel->summaryLabel()->text().isEmpty());

    const Uuid first = model->pingGroups().front().id;
    panel->listMenu()->actions().back()->trigger();  // Delete This List: the first list becomes current
    EXPECT_EQ(model->activePingGroup(), first);
    EXPECT_EQ(model->pingGroups().size(), 2u);
    model->deletePingGroup(model->pingGroups().back().id);
    model->deletePingGroup(first);
    EXPECT_FALSE(panel->emptyState()->isHidden());
    EXPECT_EQ(pickerEntries(), QStringList{"No device lists"});
}

TEST_F(PingPanelTest, RowsFollowTheMonitorInPlace) {
    addDevice("Console", "10.10.0.9");   // in the subnet of Thunderbolt Ethernet Slot 1, answers
    addDevice("Stagebox", "10.10.0.2");  // silent
    addDevice("Printer", "printer.local");
    const auto rows = panel->rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->status()->text(), "…");  // the panel is not shown yet: nothing pings

    model->setShowPing(true);
    ASSERT_TRUE(eventually([&] { return panel->summaryLabel()->text() == "1 of 3 responding"; }))
        << panel->summaryLabel()->text().toStdString();
    EXPECT_EQ(panel->rows(), rows);  // the same row widgets, refreshed
    ASSERT_TRUE(eventually([&] { return rows[1]->status()->text() == "No reply"; }));
    EXPECT_TRUE(eventually([&] { return rows[0]->status()->text() == "0.46 ms"; }));
    EXPECT_EQ(rows[0]->routeLabel()->text(), "via Thunderbolt Ethernet Slot 1");
    EXPECT_EQ(rows[1]->routeLabel()->text(), "via Thunderbolt Ethernet Slot 1");
    EXPECT_TRUE(rows[2]->routeLabel()->isHidden());

    // Editing a name in a row saves it and keeps the row.
    rows[2]->nameField()->setFocus();
    QTest::keyClicks(rows[2]->nameField(), "s");
    EXPECT_EQ(model->currentPingGroup()->targets[2].name, "Printers");
    EXPECT_EQ(panel->rows(), rows);

    panel->pauseButton()->click();
    EXPECT_TRUE(model->pingPaused());
    EXPECT_TRUE(model->pinger()->states().empty());
    for (auto* row : rows) EXPECT_EQ(row->status()->text(), "Paused");
    EXPECT_EQ(panel->summaryLabel()->text(), "0 of 3 responding");
    EXPECT_TRUE(panel->pauseButton()->text().endsWith("Resume"));
}

// A name longer than its field shows its start, cut at the end with "…", and whole in the tooltip; the field
// still holds, and edits, the whole name. A host likewise.
TEST_F(PingPanelTest, ALongNameShowsItsStartCutAtTheEndAndWholeInTheTooltip) {
    const QString name = QStringLiteral("Main Stage Downstage Left Confidence Monitor Processor");
    const QString host = QStringLiteral("confidence-monitor-processor-downstage-left.stage.example.net");
    addDevice(name, host);
    addDevice(QStringLiteral("Console"), QStringLiteral("10.10.0.9"));
    panel->resize(330, 500);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    const auto rows = panel->rows();
    ASSERT_EQ(rows.size(), 2u);

    for (ElidedLineEdit* field : {rows[0]->nameField(), rows[0]->hostField()}) {
        const QString whole = field->text();
        EXPECT_EQ(whole, field == rows[0]->nameField() ? name : host);
        const QString shown = field->shownText();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
        EXPECT_TRUE(whole.startsWith(shown.chopped(1))) << shown.toStdString();
        EXPECT_GT(shown.size(), 6);
        EXPECT_EQ(field->toolTip(), whole);
    }
    // A name that fits is shown whole, without a tooltip repeating it.
    EXPECT_EQ(rows[1]->nameField()->shownText(), "Console");
    EXPECT_TRUE(rows[1]->nameField()->toolTip().isEmpty());

    // Typed at, the field edits the whole name, and the tooltip follows what it holds.
    rows[0]->nameField()->setFocus();
    rows[0]->nameField()->selectAll();
    QTest::keyClicks(rows[0]->nameField(), "FOH");
    EXPECT_EQ(model->currentPingGroup()->targets[0].name, "FOH");
    EXPECT_TRUE(rows[0]->nameField()->toolTip().isEmpty());
}

// Rows laid out while the panel was wider narrow with it (a list keeps its rows at the width of its last
// layout): each ends inside the list, its remove button in sight, without a sideways scroll bar.
TEST_F(PingPanelTest, RowsNarrowWithThePanel) {
    addDevice(QStringLiteral("Console"), QStringLiteral("127.0.0.9"));
    addDevice(QStringLiteral("Stagebox"), QStringLiteral("127.0.0.2"));
    panel->resize(PingPanel::maximumWidth, 500);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    QCoreApplication::processEvents();
    const auto rows = panel->rows();
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_GT(rows[0]->width(), PingPanel::idealWidth);  // across the wide list
    panel->resize(PingPanel::minimumWidth, 500);
    QCoreApplication::processEvents();
    const QListWidget* list = panel->targets();
    ASSERT_LT(list->viewport()->width(), PingPanel::idealWidth);
    for (const PingRow* row : rows) {
        EXPECT_LE(row->geometry().right(), list->viewport()->rect().right()) << row->nameField()->text().toStdString();
        EXPECT_LE(row->removeButton()->mapTo(list->viewport(), QPoint(row->removeButton()->width(), 0)).x(),
                  list->viewport()->width());
    }
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
}

TEST_F(PingPanelTest, AllRespondingReadsGreen) {
    addDevice("A", "10.10.0.9");
    addDevice("B", "192.168.1.9");
    model->setShowPing(true);
    ASSERT_TRUE(eventually([&] { return panel->summaryLabel()->text() == "2 of 2 responding"; }));
    EXPECT_TRUE(panel->summaryLabel()->styleSheet().contains("52,199,89"));
    // Removing a device from its row rebuilds the rows without it.
    panel->rows()[0]->removeButton()->click();
    ASSERT_EQ(panel->rows().size(), 1u);
    EXPECT_EQ(model->currentPingGroup()->targets.front().name, "B");
}

}  // namespace
