#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>
#include <QWidget>

#include <memory>

#include "Ui/DetailWidgets.h"
#include "Ui/ElidedLabel.h"
#include "Ui/ElidedLineEdit.h"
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
