#include "Ui/FirstField.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

FirstField::FirstField(QWidget* sheet) : QObject(sheet) { sheet->installEventFilter(this); }

void FirstField::follow(QWidget* sheet) { new FirstField(sheet); }

bool FirstField::isField(const QWidget* widget) {
    // The line inside a spin box or a drop-down is the box's: the box takes the focus.
    if (const QWidget* parent = widget->parentWidget();
        parent && (qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent)))
        return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget)) return !text->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) return !spin->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->isEditable();
    return false;
}

QWidget* FirstField::of(const QWidget* sheet) {
    for (QWidget* widget = sheet->nextInFocusChain(); widget && widget != sheet; widget = widget->nextInFocusChain())
        if (sheet->isAncestorOf(widget) && widget->isVisibleTo(sheet) && widget->isEnabled() &&
            (widget->focusPolicy() & Qt::TabFocus) && isField(widget))
            return widget;
    return nullptr;
}

void FirstField::give(QWidget* sheet) {
    if (const QWidget* current = sheet->focusWidget(); current && isField(current)) return;
    QWidget* field = of(sheet);
    if (!field) return;
    field->setFocus(Qt::OtherFocusReason);
    // As Tab into it would: what the sheet proposes there is replaced by the first keystrokes.
    if (auto* line = qobject_cast<QLineEdit*>(field)) line->selectAll();
}

bool FirstField::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) give(static_cast<QWidget*>(watched));
    return false;
}
