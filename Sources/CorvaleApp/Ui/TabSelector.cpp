#include "Ui/TabSelector.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QToolButton>

#include <algorithm>

#include "Ui/FlowLayout.h"

TabSelector::TabSelector(QWidget* parent) : QWidget(parent), m_group(new QButtonGroup(this)) {
    new FlowLayout(this, 4);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, &TabSelector::setCurrentIndex);
}

int TabSelector::addTab(const QString& text) {
    const int index = count();
    auto* button = new QToolButton(this);
    button->setText(text);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->installEventFilter(this);
    m_group->addButton(button, index);
    static_cast<FlowLayout*>(layout())->addWidget(button);
    // Made while the selector is in a window already, the button would come last in the window's Tab order,
    // after whatever follows the selector: it goes right after the tab before it, the first right after the
    // selector. Qt orders only widgets that take the focus, hence the policies for the moment.
    QWidget* previous = index == 0 ? static_cast<QWidget*>(this) : tab(index - 1);
    const Qt::FocusPolicy kept = previous->focusPolicy();
    previous->setFocusPolicy(Qt::TabFocus);
    button->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(previous, button);
    previous->setFocusPolicy(kept);
    // Only the current tab takes the focus, as a tab bar does: the Tab key passes the others by.
    button->setFocusPolicy(Qt::NoFocus);
    if (index == 0) setCurrentIndex(0);
    return index;
}

int TabSelector::count() const { return int(m_group->buttons().size()); }

QToolButton* TabSelector::tab(int index) const { return static_cast<QToolButton*>(m_group->button(index)); }

QString TabSelector::tabText(int index) const {
    const QToolButton* button = tab(index);
    return button ? button->text() : QString();
}

void TabSelector::setCurrentIndex(int index) {
    QToolButton* chosen = tab(index);
    if (!chosen) return;
    // A click has checked the button already; the group keeps the others unchecked.
    chosen->setChecked(true);
    if (index == m_current) return;
    QToolButton* before = tab(m_current);
    const bool focused = before && before->hasFocus();
    if (before) before->setFocusPolicy(Qt::NoFocus);
    chosen->setFocusPolicy(Qt::TabFocus);
    if (focused) chosen->setFocus(Qt::TabFocusReason);
    m_current = index;
    emit currentChanged(index);
}

bool TabSelector::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !qobject_cast<QToolButton*>(watched)) return QWidget::eventFilter(watched, event);
    // In the tabs' order whichever rows they take, not to the button that happens to lie beside.
    const int last = count() - 1;
    int next = m_current;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: next = std::max(0, m_current - 1); break;
    case Qt::Key_Right:
    case Qt::Key_Down: next = std::min(last, m_current + 1); break;
    case Qt::Key_Home: next = 0; break;
    case Qt::Key_End: next = last; break;
    default: return QWidget::eventFilter(watched, event);
    }
    setCurrentIndex(next);
    return true;
}
