#include "Ui/StatusDotView.h"

#include <QPainter>

#include "Ui/StateColors.h"

StatusDotView::StatusDotView(int width, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("statusDot"));
    setFixedSize(width, 14);
}

void StatusDotView::setService(const ServiceInfo& info) {
    m_dot = StatusDot::of(info);
    setToolTip(QString::fromStdString(m_dot.tooltip));
    setAccessibleName(name(m_dot.look));
    update();
}

QString StatusDotView::name(StatusDot::Look look) {
    using L = StatusDot::Look;
    switch (look) {
    case L::green: return QStringLiteral("green");
    case L::orange: return QStringLiteral("orange");
    case L::yellow: return QStringLiteral("yellow");
    case L::red: return QStringLiteral("red");
    case L::dashedRing: return QStringLiteral("dashedRing");
    case L::grey: break;
    }
    return QStringLiteral("grey");
}

void StatusDotView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    StateColors::paintDot(painter, QRectF(rect()), m_dot.look);
}
