#include "Ui/WheelGuard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDial>
#include <QFocusEvent>
#include <QSlider>
#include <QVariant>

namespace {

// Set on a control while the focus it has, or had before its window or its own list took it away, is the
// user's choice.
constexpr const char* chosenProperty = "wheelGuardChosen";

bool chosenByTheUser(Qt::FocusReason reason) {
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

}  // namespace

WheelGuard::WheelGuard(QObject* parent) : QObject(parent) { QCoreApplication::instance()->installEventFilter(this); }

QWidget* WheelGuard::guardedControl(QObject* object) {
    // Scroll bars are sliders too, and the wheel is theirs: only the controls that hold a value are kept.
    if (auto* combo = qobject_cast<QComboBox*>(object)) return combo;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(object)) return spin;
    if (auto* slider = qobject_cast<QSlider*>(object)) return slider;
    if (auto* dial = qobject_cast<QDial*>(object)) return dial;
    return nullptr;
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Polish:
        // Qt gives a control that takes the focus by the wheel the focus before the control sees the turn, as
        // if it were clicked: the focus comes from a click or Tab alone.
        if (QWidget* control = guardedControl(watched); control && control->focusPolicy() == Qt::WheelFocus)
            control->setFocusPolicy(Qt::StrongFocus);
        break;
    case QEvent::FocusIn:
        // A window gives its first control the focus when it opens; that is not the user choosing it.
        if (QWidget* control = guardedControl(watched);
            control && chosenByTheUser(static_cast<QFocusEvent*>(event)->reason()))
            control->setProperty(chosenProperty, true);
        break;
    case QEvent::MouseButtonPress: {
        // A click on the control, or on the field inside it, that already has the focus its window gave it.
        QWidget* control = guardedControl(watched);
        if (!control) control = guardedControl(watched->parent());
        if (control) control->setProperty(chosenProperty, true);
        break;
    }
    case QEvent::FocusOut:
        // Another window or the control's own list takes the focus for a while; it comes back the same.
        if (QWidget* control = guardedControl(watched)) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                control->setProperty(chosenProperty, QVariant());
        }
        break;
    case QEvent::Wheel:
        if (QWidget* control = guardedControl(watched);
            control && !(control->hasFocus() && control->property(chosenProperty).toBool())) {
            // Left unaccepted, the turn goes on to the widgets around the control, up to the pane that scrolls.
            event->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}
