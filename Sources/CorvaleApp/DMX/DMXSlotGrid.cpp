#include "DMX/DMXSlotGrid.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

#include "DMX/DMXViewerRules.h"
#include "Ui/StateColors.h"

using namespace DMXViewerRules;

DMXSlotGrid::DMXSlotGrid(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(false);
}

void DMXSlotGrid::setStream(const std::optional<DMXReceiver::Stream>& stream) {
    const bool same = stream.has_value() == m_stream.has_value() &&
                      (!stream || stream->slotValues == m_stream->slotValues);
    m_stream = stream;
    if (!same) update();
}

void DMXSlotGrid::setPercent(bool percent) {
    if (percent == m_percent) return;
    m_percent = percent;
    update();
}

double DMXSlotGrid::cellWidth() const {
    const double free = width() - spacing * (gridColumns - 1);
    return std::max<double>(minCellWidth, free / gridColumns);
}

QSize DMXSlotGrid::minimumSizeHint() const {
    return {gridColumns * minCellWidth + spacing * (gridColumns - 1), gridRows * minCellHeight + spacing * (gridRows - 1)};
}

QSize DMXSlotGrid::sizeHint() const { return minimumSizeHint(); }

QRect DMXSlotGrid::cellRect(int index) const {
    const int row = index / gridColumns;
    const int column = index % gridColumns;
    const double w = cellWidth();
    const int x = static_cast<int>(column * (w + spacing));
    const int right = static_cast<int>(column * (w + spacing) + w);
    return {x, row * (minCellHeight + spacing), right - x, minCellHeight};
}

std::optional<int> DMXSlotGrid::indexAt(const QPoint& point) const {
    if (point.x() < 0 || point.y() < 0) return std::nullopt;
    const int row = point.y() / (minCellHeight + spacing);
    const int column = static_cast<int>(point.x() / (cellWidth() + spacing));
    if (row >= gridRows || column >= gridColumns) return std::nullopt;
    const int index = row * gridColumns + column;
    if (!cellRect(index).contains(point)) return std::nullopt;
    return index;
}

void DMXSlotGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect dirty = event->rect();
    const int firstRow = std::max(0, dirty.top() / (minCellHeight + spacing));
    const int lastRow = std::min(gridRows - 1, dirty.bottom() / (minCellHeight + spacing));

    QColor accent = StateColors::accent();
    QFont numberFont = font();
    numberFont.setPixelSize(7);
    QFont levelFont = font();
    levelFont.setPixelSize(10);
    levelFont.setWeight(QFont::Medium);
    levelFont.setStyleHint(QFont::Monospace);
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    const QColor primary = palette().color(QPalette::Text);

    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < gridColumns; ++column) {
            const int index = row * gridColumns + column;
            const QRect r = cellRect(index);
            if (!r.intersects(dirty)) continue;
            const auto value = m_stream ? level(*m_stream, index) : std::nullopt;
            QColor fill = accent;
            fill.setAlphaF(static_cast<float>(shade(value)));
            QPainterPath path;
            path.addRoundedRect(QRectF(r), 3, 3);
            painter.fillPath(path, fill);

            const QRect top(r.left(), r.top() + 3, r.width(), 9);
            const QRect bottom(r.left(), r.top() + 11, r.width(), r.height() - 12);
            painter.setFont(numberFont);
            painter.setPen(secondary);
            painter.drawText(top, Qt::AlignHCenter | Qt::AlignVCenter, QString::number(index + 1));
            painter.setFont(levelFont);
            painter.setPen(primary);
            painter.drawText(bottom, Qt::AlignHCenter | Qt::AlignVCenter,
                             QString::fromStdString(levelText(value, m_percent)));
        }
    }
}

bool DMXSlotGrid::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const auto index = indexAt(help->pos())) {
            const auto value = m_stream ? level(*m_stream, *index) : std::nullopt;
            QToolTip::showText(help->globalPos(), QString::fromStdString(tooltip(*index, value)), this, cellRect(*index));
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}
