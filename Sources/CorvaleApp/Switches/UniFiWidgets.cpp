#include "Switches/UniFiWidgets.h"

#include <QPainter>
#include <QPixmap>

#include "Ui/Icons.h"
#include "Ui/Ui.h"

namespace UniFiWidgets {

QLabel* symbol(const std::string& name, const QColor& color, int size) {
    QLabel* label = Icons::symbolLabel(name, color, size);
    label->setAccessibleName(QString::fromStdString(name));
    return label;
}

QLabel* dot(const QColor& color, int diameter) {
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(diameter, diameter) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, diameter, diameter));
    painter.end();
    auto* label = new QLabel;
    label->setPixmap(pixmap);
    label->setFixedSize(diameter, diameter);
    return label;
}

QLabel* caption(const QString& text, bool secondary) {
    QLabel* label = secondary ? Ui::secondaryLabel(text) : Ui::plainLabel(text);
    scaleFont(label, 0.85);
    return label;
}

void scaleFont(QWidget* widget, double factor, bool bold) {
    QFont font = widget->font();
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    widget->setFont(font);
}

}  // namespace UniFiWidgets
