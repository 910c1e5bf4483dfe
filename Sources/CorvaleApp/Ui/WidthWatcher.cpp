#include "Ui/WidthWatcher.h"

#include <QResizeEvent>
#include <QWidget>

WidthWatcher::WidthWatcher(QWidget* watched, std::function<void()> changed)
    : QObject(watched), m_changed(std::move(changed)) {
    watched->installEventFilter(this);
}

bool WidthWatcher::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->size().width() != resize->oldSize().width()) m_changed();
    }
    return false;
}
