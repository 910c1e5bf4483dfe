#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "Ui/DetailWidgets.h"
#include "Ui/ElidedLabel.h"
#include "Ui/ElidedLineEdit.h"
#include "Ui/TabSelector.h"
#include "Ui/Ui.h"

namespace {

// Counts are grouped by the user's locale, never with a fixed separator.
TEST(Ui, GroupedCountFollowsTheLocale) {
    struct Case {
        QLocale locale;
        std::uint64_t value;
        QString text;
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const Case cases[] = {
        {english, 0, "0"},
        {english, 999, "999"},
        {english, 1'234'567, "1,234,567"},
        {english, 18'446'744'073'709'551'615ull, "18,446,744,073,709,551,615"},
        {german, 1'234'567, "1.234.567"},
    };
    for (const auto& c : cases) EXPECT_EQ(Ui::groupedCount(c.value, c.locale), c.text) << c.value;

    QLocale omitting = english;
    omitting.setNumberOptions(QLocale::OmitGroupSeparator);
    EXPECT_EQ(Ui::groupedCount(1'000, omitting), "1,000");
}

TEST(Ui, MessageBoxLinesArePlain) {
    std::unique_ptr<QMessageBox> box(Ui::messageBox(QMessageBox::Warning, "<b>Title</b>", "<i>a</i>\nb"));
    const auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
}

// The rows of a list in a narrowing column, laid out while the column was wide, narrow with it: each row
// ends inside the list.
TEST(Ui, TheRowsOfANarrowingColumnsListFollowItsWidth) {
    QWidget holder;
    auto* row = new QHBoxLayout(&holder);
    auto* column = new QWidget;
    Ui::narrowingColumn(&holder, column, 260, 180, 300);
    auto* list = new QListWidget(column);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    (new QHBoxLayout(column))->addWidget(list);
    row->addWidget(column);
    row->addStretch(1);
    auto* item = new QListWidgetItem(list);
    auto* content = new QLabel(QStringLiteral("New device"));
    item->setSizeHint(content->sizeHint());
    list->setItemWidget(item, content);
    holder.resize(700, 300);
    holder.show();
    QApplication::processEvents();
    ASSERT_GT(content->width(), 200);  // the row reaches across the wide list
    holder.resize(500, 300);
    QApplication::processEvents();
    ASSERT_LT(list->width(), 200);
    EXPECT_LE(content->geometry().right(), list->viewport()->rect().right());
}

// A 300-character name does not widen its row: it is cut with "…", whole in the tooltip, and the button
// beside it stays inside the row.
TEST(ElidedLabel, ALongNameIsCutAndKeptInTheTooltip) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    const QString name = QString(300, QLatin1Char('W'));
    auto* label = new ElidedLabel(name);
    auto* apply = new QPushButton(QStringLiteral("Apply"));
    layout->addWidget(label, 1);
    layout->addWidget(apply);
    row.resize(320, 40);
    row.show();
    layout->activate();

    EXPECT_LE(row.minimumSizeHint().width(), 320);
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().size();
    EXPECT_LT(label->text().size(), name.size());
    EXPECT_EQ(label->toolTip(), name);
    EXPECT_LE(apply->geometry().right(), row.contentsRect().right());
    EXPECT_EQ(label->fullText(), name);

    // A short name is shown whole, without a tooltip; markup stays text.
    label->setFullText(QStringLiteral("<b>Show</b>"));
    EXPECT_EQ(label->text(), QStringLiteral("<b>Show</b>"));
    EXPECT_TRUE(label->toolTip().isEmpty());
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

// A field too narrow for its name shows it cut with "…" and whole in the tooltip, as written: a name that
// looks like markup is not read as markup there.
TEST(ElidedLineEdit, TheTooltipShowsTheWholeNameAsWritten) {
    for (const QString& name : {QStringLiteral("Amp rack A \u2014 left array, upstage"),
                                QStringLiteral("<b>Amp</b> rack A & B \u2014 left array")}) {
        ElidedLineEdit field;
        field.resize(90, field.sizeHint().height());
        field.setText(name);
        EXPECT_TRUE(field.shownText().endsWith(QChar(0x2026))) << field.shownText().toStdString();
        QTextDocument shown;
        if (Qt::mightBeRichText(field.toolTip()))
            shown.setHtml(field.toolTip());
        else
            shown.setPlainText(field.toolTip());
        EXPECT_EQ(shown.toPlainText(), name);
    }
}

// Tabs between two fields, as a tool's tabs stand between its header and its page.
struct TabsBetweenFields {
    QWidget window;
    QLineEdit* before = new QLineEdit;
    TabSelector* tabs = new TabSelector;
    QLineEdit* after = new QLineEdit;

    TabsBetweenFields() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(tabs);
        layout->addWidget(after);
        layout->addStretch(1);
        for (const char* title : {"Ports", "Groups && IGMP", "Link Aggregation", "Redundancy", "Event Log"})
            tabs->addTab(QString::fromUtf8(title));
    }
};

// Too narrow for one row, the tabs go on more, each title whole, inside the selector and clear of one another.
TEST(TabSelector, ANarrowRowWrapsWithEveryTitleWhole) {
    TabsBetweenFields pane;
    pane.window.resize(200, 400);
    pane.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane.window));
    QApplication::processEvents();
    ASSERT_LT(pane.tabs->width(), pane.tabs->sizeHint().width());  // one row would not hold them
    QSet<int> rows;
    for (int i = 0; i < pane.tabs->count(); ++i) {
        const QToolButton* tab = pane.tabs->tab(i);
        EXPECT_GE(tab->width(), tab->sizeHint().width()) << tab->text().toStdString();
        EXPECT_TRUE(pane.tabs->rect().contains(tab->geometry())) << tab->text().toStdString();
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(tab->geometry().intersects(pane.tabs->tab(j)->geometry())) << tab->text().toStdString();
        rows.insert(tab->y());
    }
    EXPECT_GT(rows.size(), 1);
    EXPECT_LE(pane.tabs->geometry().bottom(), pane.after->y());
}

// It is one stop of the Tab key, on the current tab; the arrows, Home and End choose a tab, in the tabs' order
// whatever rows they take, and take the focus with them.
TEST(TabSelector, TheKeysChooseATabAndTheTabKeyStopsOnce) {
    TabsBetweenFields pane;
    pane.window.resize(200, 400);
    pane.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane.window));
    QSignalSpy changed(pane.tabs, &TabSelector::currentChanged);
    EXPECT_EQ(pane.tabs->currentIndex(), 0);
    EXPECT_TRUE(pane.tabs->tab(0)->isChecked());

    pane.before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), pane.tabs->tab(0));

    struct Step {
        Qt::Key key;
        int current;
    };
    const Step steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 2}, {Qt::Key_End, 4}, {Qt::Key_Right, 4},
                          {Qt::Key_Left, 3},  {Qt::Key_Up, 2},   {Qt::Key_Home, 0}, {Qt::Key_Left, 0}};
    QList<int> emitted;
    for (const Step& step : steps) {
        const int was = pane.tabs->currentIndex();
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(pane.tabs->currentIndex(), step.current) << step.key;
        EXPECT_EQ(QApplication::focusWidget(), pane.tabs->tab(step.current)) << step.key;
        EXPECT_TRUE(pane.tabs->tab(step.current)->isChecked()) << step.key;
        if (step.current != was) emitted << step.current;
    }
    QList<int> signalled;
    for (const auto& arguments : changed) signalled << arguments.at(0).toInt();
    EXPECT_EQ(signalled, emitted);  // once for each change, none where the key left the tab as it was

    // From a tab with others after it, and back, the Tab key passes the others by.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), pane.after);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), pane.tabs->tab(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), pane.before);
}

// Given just the width it asks for, a label shows its whole text, whatever fractions of a pixel its
// font's letters take.
TEST(ElidedLabel, GivenTheWidthItAsksForTheWholeTextShows) {
    QWidget holder;
    auto* label = new ElidedLabel(QString(), &holder);
    holder.show();
    const QFont base = label->font();
    const QFont fonts[] = {base, DetailWidgets::monospacedFont(Ui::scaledFont(base, 0.95)),
                           Ui::scaledFont(base, 1.1, QFont::DemiBold), Ui::scaledFont(base, 0.85)};
    for (const QFont& font : fonts) {
        label->setFont(font);
        for (const char* text : {"-10.0dB", "20.0dB", "Main Gain", "Camera 1 \u2014 wide shot", "00:03:12:04"}) {
            label->setFullText(QString::fromUtf8(text));
            label->resize(label->sizeHint());
            EXPECT_EQ(label->text(), label->fullText()) << font.toString().toStdString();
        }
    }
}

}  // namespace
