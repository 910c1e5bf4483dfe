#include "Ui/StateColors.h"

#include <QPainter>
#include <QPen>

namespace StateColors {

QColor green() { return QColor(52, 199, 89); }
QColor orange() { return QColor(255, 149, 0); }
QColor yellow() { return QColor(255, 204, 0); }
QColor red() { return QColor(255, 59, 48); }
QColor grey() { return QColor(142, 142, 147); }
QColor accent() { return QColor(10, 132, 255); }

QColor of(StatusDot::Look look) {
    using L = StatusDot::Look;
    switch (look) {
    case L::green: return green();
    case L::orange: return orange();
    case L::yellow: return yellow();
    case L::red: return red();
    case L::dashedRing: {
        QColor c = grey();
        c.setAlphaF(0.85f);
        return c;
    }
    case L::grey: break;
    }
    QColor c = grey();
    c.setAlphaF(0.35f);
    return c;
}

void paintDot(QPainter& painter, const QRectF& column, StatusDot::Look look) {
    constexpr qreal diameter = 9.0;
    constexpr qreal lineWidth = 1.3;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(column.center().x() - diameter / 2, column.center().y() - diameter / 2, diameter, diameter);
    if (look == StatusDot::Look::dashedRing) {
        QPen pen(of(look), lineWidth);
        // Qt measures dashes in pen widths: 2 on, 1.5 off.
        pen.setDashPattern({2.0 / lineWidth, 1.5 / lineWidth});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(of(look));
        painter.drawEllipse(circle);
    }
    painter.restore();
}

}  // namespace StateColors
