#include "Audio/ShureBackdrop.h"

#include <QPainter>
#include <QPainterPath>

namespace ShureBackdrop {

void paint(QWidget& widget, double opacity, qreal radius) {
    QPainter p(&widget);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = widget.palette().color(QPalette::WindowText);
    fill.setAlphaF(opacity);
    QPainterPath path;
    path.addRoundedRect(QRectF(widget.rect()), radius, radius);
    p.fillPath(path, fill);
}

}  // namespace ShureBackdrop
