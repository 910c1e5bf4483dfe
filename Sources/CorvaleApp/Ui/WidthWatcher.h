#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Calls `changed` whenever the watched widget's width changes (a resize by the user, the window manager or a
// layout). It belongs to the watched widget and goes with it.
class WidthWatcher : public QObject {
public:
    WidthWatcher(QWidget* watched, std::function<void()> changed);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_changed;
};
