// A field for a long name shows the name's start cut with "…" until the user edits it; while it is being
// edited it shows what any line edit shows, never the cut text, which is not what it holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "Ui/ElidedLineEdit.h"

namespace ElidedLineEditTests {

TEST(ElidedLineEdit, AFieldBeingEditedShowsWhatALineEditShows) {
    const QString name = QStringLiteral("Main Stage Downstage Left Confidence Monitor Processor");
    // The cursor stays drawn rather than blinking, so that two pictures of a focused field compare.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* elided = new ElidedLineEdit;
    auto* plain = new QLineEdit;
    auto* elsewhere = new QLineEdit;
    for (QLineEdit* field : {static_cast<QLineEdit*>(elided), plain}) {
        field->setFixedWidth(180);
        field->setText(name);
        column->addWidget(field);
    }
    column->addWidget(elsewhere);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    elsewhere->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(elided->shownText().endsWith(QStringLiteral("…")));

    // Not being edited, the field shows something else than a line edit of its text would: the cut name.
    const auto picture = [](QLineEdit* field) {
        field->setCursorPosition(int(field->text().size()));
        return field->grab().toImage();
    };
    EXPECT_NE(picture(elided), picture(plain));

    // Being edited, it shows what the line edit shows: the text about the cursor, and the cursor.
    elided->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(elided->hasFocus());
    const QImage editing = picture(elided);
    plain->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(plain->hasFocus());
    EXPECT_EQ(editing, picture(plain));
    QApplication::setCursorFlashTime(flashTime);
}

}  // namespace ElidedLineEditTests
