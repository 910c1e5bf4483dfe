#include "Cameras/CameraPad.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include "Ui/CardFrame.h"
#include "Ui/StateColors.h"

CameraPad::CameraPad(Actions actions, QWidget* parent) : QWidget(parent), m_actions(std::move(actions)) {
    const int side = static_cast<int>(CameraControls::padSide);
    setFixedSize(side, side);
    m_springBack = new QVariantAnimation(this);
    m_springBack->setDuration(150);
    m_springBack->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_springBack, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_offset = v.toPointF();
        update();
    });
}

void CameraPad::follow(const QPointF& position) {
    m_springBack->stop();
    const double maxSpeed = m_actions.maxSpeed ? m_actions.maxSpeed() : 1.0;
    const auto move = CameraControls::padMove(position.x(), position.y(), maxSpeed);
    m_offset = {move.dx, move.dy};
    update();
    if (m_actions.moved) m_actions.moved(move);
}

void CameraPad::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) follow(event->position());
}

void CameraPad::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) follow(event->position());
}

void CameraPad::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_springBack->stop();
    m_springBack->setStartValue(m_offset);
    m_springBack->setEndValue(QPointF());
    m_springBack->start();
    if (m_actions.released) m_actions.released();
}

void CameraPad::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = CardStyle::secondary(this);
    fill.setAlphaF(0.12f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 14, 14);
    const QPointF centre(width() / 2.0, height() / 2.0);
    QColor plus = CardStyle::secondary(this);
    plus.setAlphaF(0.5f);
    painter.setPen(QPen(plus, 2));
    painter.drawLine(centre + QPointF(-8, 0), centre + QPointF(8, 0));
    painter.drawLine(centre + QPointF(0, -8), centre + QPointF(0, 8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(StateColors::accent());
    const double radius = CameraControls::padKnob / 2;
    painter.drawEllipse(centre + m_offset, radius, radius);
}
