#include "Cameras/CameraPage.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>

#include "Cameras/CameraPanelWidgets.h"

CameraPage::CameraPage(CameraControlsColumn* controls, CameraPresetsColumn* presets, QWidget* parent)
    : QScrollArea(parent), m_controls(controls), m_presets(presets) {
    setObjectName(QStringLiteral("camera"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    m_columns = new QBoxLayout(QBoxLayout::LeftToRight, content);
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setSpacing(0);
    // The controls keep their own width in a row of their own when the presets go under them.
    auto* controlsRow = new QWidget;
    auto* row = new QHBoxLayout(controlsRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(controls);
    row->addStretch(1);
    m_columns->addWidget(controlsRow, 0, Qt::AlignTop);
    m_rule = new QFrame;
    m_rule->setFrameShape(QFrame::VLine);
    m_rule->setFrameShadow(QFrame::Sunken);
    m_ruleWidth = m_rule->sizeHint().width();
    m_columns->addWidget(m_rule);
    m_columns->addWidget(presets, 1);
    setWidget(content);
}

bool CameraPage::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) place();
    return QScrollArea::viewportEvent(event);
}

void CameraPage::place() {
    const int beside = m_controls->width() + m_ruleWidth + m_presets->minimumSizeHint().width();
    const bool stacked = viewport()->width() < beside;
    // Under the controls, the presets fill a view of their own, which scrolls through them.
    m_presets->setMinimumHeight(stacked ? viewport()->height() : 0);
    if (stacked == m_stacked) return;
    m_stacked = stacked;
    m_columns->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_rule->setFrameShape(stacked ? QFrame::HLine : QFrame::VLine);
}
