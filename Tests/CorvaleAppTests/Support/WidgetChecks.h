#pragma once
// Checks that walk a window as a user, or a screen reader, meets it.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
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

// Texts, fields and buttons that reach past the right edge of a widget that holds them (a scroll area's
// viewport, the window): their right part is not drawn. Each is named by its object name, else its text.
inline QStringList cutAtTheRight(const QWidget* root) {
    QStringList out;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->width() == 0) continue;
        QString name = widget->objectName();
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (label->text().isEmpty() && label->pixmap().isNull()) continue;
            if (name.isEmpty()) name = label->text();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            if (name.isEmpty()) name = button->text();
        } else if (!qobject_cast<const QLineEdit*>(widget) && !qobject_cast<const QComboBox*>(widget)) {
            continue;
        }
        for (const QWidget* holder = widget->parentWidget(); holder; holder = holder->parentWidget()) {
            if (widget->mapTo(holder, QPoint(widget->width(), 0)).x() > holder->width()) {
                out << (name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name);
                break;
            }
            if (holder == root) break;
        }
    }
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
