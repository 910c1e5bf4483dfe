#include "Ui/HeaderBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "Ui/FlowLayout.h"

HeaderBar::HeaderBar(QWidget* parent, int titlesMinimum) : QWidget(parent), m_titlesMinimum(titlesMinimum) {
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(14, 14, 14, 14);
    m_rows->setSpacing(10);
    m_top = new QHBoxLayout;
    m_top->setSpacing(10);
    m_bottom = new QHBoxLayout;
    m_bottom->setSpacing(10);
    m_rows->addLayout(m_top);
    m_rows->addLayout(m_bottom);
    m_leading = new QWidget(this);
    m_leading->setMinimumWidth(m_titlesMinimum);
    m_top->addWidget(m_leading, 1);
    m_fields = new QWidget(this);
    m_fieldsRow = new FlowLayout(m_fields, 10, FlowLayout::Placement::trailing);
    // A field shown, hidden or resized (a picker's new entries) changes the room the fields need.
    m_fields->installEventFilter(this);
    m_top->addWidget(m_fields, 0, Qt::AlignVCenter);
}

void HeaderBar::setTitlesMinimum(int width) {
    if (width == m_titlesMinimum) return;
    m_titlesMinimum = width;
    m_leading->setMinimumWidth(width);
    place();
}

void HeaderBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->size().width() != event->oldSize().width()) place();
}

bool HeaderBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_fields && event->type() == QEvent::LayoutRequest) place();
    return QWidget::eventFilter(watched, event);
}

void HeaderBar::place() {
    const QMargins margins = m_rows->contentsMargins();
    const int room = width() - margins.left() - margins.right();
    const bool under = room < m_titlesMinimum + m_top->spacing() + m_fields->sizeHint().width();
    if (under == m_under) return;
    m_under = under;
    if (under) {
        m_top->removeWidget(m_fields);
        m_bottom->addStretch(1);
        m_bottom->addWidget(m_fields);
    } else {
        m_bottom->removeWidget(m_fields);
        while (QLayoutItem* item = m_bottom->takeAt(0)) delete item;
        m_top->addWidget(m_fields, 0, Qt::AlignVCenter);  // level with the titles
    }
}
