#include "Relay/RelayStatusDot.h"

#include <QPainter>
#include <QPixmap>

namespace {

QColor faint(QColor c) {
    c.setAlphaF(0.4);
    return c;
}

const QColor grey(142, 142, 147);
const QColor orange(255, 149, 0);
const QColor yellow(255, 204, 0);
const QColor green(52, 199, 89);
const QColor red(255, 59, 48);

}  // namespace

RelayStatusDot::RelayStatusDot(QColor color, int diameter, QWidget* parent)
    : QWidget(parent), m_color(color), m_diameter(diameter) {
    setFixedSize(diameter, diameter);
}

QColor RelayStatusDot::color(RemoteAdapterRow::Dot dot) {
    switch (dot) {
        case RemoteAdapterRow::Dot::orange: return orange;
        case RemoteAdapterRow::Dot::yellow: return yellow;
        case RemoteAdapterRow::Dot::green: return green;
        case RemoteAdapterRow::Dot::grey: break;
    }
    return faint(grey);
}

QColor RelayStatusDot::color(WindowsPCsList::Dot dot) {
    switch (dot) {
        case WindowsPCsList::Dot::green: return green;
        case WindowsPCsList::Dot::yellow: return yellow;
        case WindowsPCsList::Dot::red: return red;
        case WindowsPCsList::Dot::grey: break;
    }
    return faint(grey);
}

QString RelayStatusDot::name(RemoteAdapterRow::Dot dot) {
    switch (dot) {
        case RemoteAdapterRow::Dot::orange: return QStringLiteral("orange");
        case RemoteAdapterRow::Dot::yellow: return QStringLiteral("yellow");
        case RemoteAdapterRow::Dot::green: return QStringLiteral("green");
        case RemoteAdapterRow::Dot::grey: break;
    }
    return QStringLiteral("grey");
}

QString RelayStatusDot::name(WindowsPCsList::Dot dot) {
    switch (dot) {
        case WindowsPCsList::Dot::green: return QStringLiteral("green");
        case WindowsPCsList::Dot::yellow: return QStringLiteral("yellow");
        case WindowsPCsList::Dot::red: return QStringLiteral("red");
        case WindowsPCsList::Dot::grey: break;
    }
    return QStringLiteral("grey");
}

QIcon RelayStatusDot::icon(QColor color, int diameter) {
    QPixmap pixmap(diameter, diameter);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0.5, 0.5, diameter - 1.0, diameter - 1.0));
    return QIcon(pixmap);
}

void RelayStatusDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(0.5, 0.5, m_diameter - 1.0, m_diameter - 1.0));
}
