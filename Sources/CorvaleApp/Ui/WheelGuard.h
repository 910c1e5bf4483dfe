#pragma once
// The mouse wheel over a drop-down, a slider or a spin box scrolls the pane around it and leaves the control
// alone, unless the user has given that control the focus (a click or Tab; not a window opening with it first).
// Scrolling a list of live devices passes the pointer over their controls: a turn of the wheel must never
// switch a projector's input or move a gain. One guard, made at start-up, watches the whole application, so
// every control made later has it too; it stops when it is deleted.
#include <QObject>

class QWidget;

class WheelGuard : public QObject {
    Q_OBJECT
public:
    explicit WheelGuard(QObject* parent = nullptr);

    // The control whose value a wheel turn over `object` would change, or none.
    static QWidget* guardedControl(QObject* object);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
