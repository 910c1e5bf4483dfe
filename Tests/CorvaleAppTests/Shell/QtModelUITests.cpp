// The model's alerts show outside text (names, tool output, file content) exactly as it is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "Shell/QtModelUI.h"

namespace {

struct Shown {
    Qt::TextFormat textFormat = Qt::AutoText;
    Qt::TextFormat informativeFormat = Qt::AutoText;
    QString informative;
    bool linksOpen = true;
};

// Reads the alert's labels once it is up, then dismisses it.
Shown readAlertWhenShown(std::function<void()> show) {
    Shown shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        const auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        const auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        if (text) shown.textFormat = text->textFormat();
        if (informative) {
            shown.informativeFormat = informative->textFormat();
            shown.informative = informative->text();
            shown.linksOpen = informative->openExternalLinks();
        }
        box->reject();
    });
    show();
    return shown;
}

}  // namespace

TEST(QtModelUI, EveryLineOfAnAlertIsPlainText) {
    QtModelUI ui;
    const std::string outside = "Couldn't apply “<b>Show</b>”.\n\n<a href=\"https://example.invalid\">link</a>\nline two";
    for (const bool confirm : {false, true}) {
        const Shown shown = readAlertWhenShown([&] {
            if (confirm)
                ui.confirm("Vantrel", outside, "OK", "Cancel");
            else
                ui.alert("Vantrel", outside);
        });
        EXPECT_EQ(shown.textFormat, Qt::PlainText) << confirm;
        EXPECT_EQ(shown.informativeFormat, Qt::PlainText) << confirm;
        EXPECT_EQ(shown.informative.toStdString(), outside) << confirm;
        EXPECT_FALSE(shown.linksOpen) << confirm;
    }
}
