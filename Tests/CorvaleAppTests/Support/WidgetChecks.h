#pragma once
// Checks that walk a window as a user, or a screen reader, meets it.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

namespace WidgetChecks {

// Buttons that show only a picture yet have no tooltip or no accessible name: a pointer or a screen reader
// learns nothing of what they do. Each is named by its object name, else its symbol.
inline QStringList unnamedPictureButtons(const QWidget* root) {
    QStringList out;
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(root->window()) || !button->text().isEmpty() || button->icon().isNull()) continue;
        if (!button->toolTip().isEmpty() && !button->accessibleName().isEmpty()) continue;
        const QString symbol = button->property("symbolName").toString();
        out << (button->objectName().isEmpty() ? symbol.isEmpty() ? QStringLiteral("<unnamed>") : symbol
                                               : button->objectName());
    }
    return out;
}

// Text buttons narrower than their text needs.
inline QStringList cutButtons(const QWidget* root) {
    QStringList out;
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (button->isVisible() && !button->text().isEmpty() && button->width() < button->sizeHint().width())
            out << button->text();
    return out;
}

// Scroll areas that show a sideways scroll bar.
inline QStringList sidewaysScrollers(const QWidget* root) {
    QStringList out;
    for (const QAbstractScrollArea* area : root->findChildren<QAbstractScrollArea*>())
        if (area->isVisible() && area->horizontalScrollBar()->isVisible())
            out << (area->objectName().isEmpty() ? QString::fromLatin1(area->metaObject()->className()) : area->objectName());
    return out;
}

}  // namespace WidgetChecks
