#include "Ping/HistoryBar.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

HistoryBar::HistoryBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(accessibilityText(m_history));
}

void HistoryBar::setHistory(const std::vector<bool>& history) {
    if (history == m_history) return;
    m_history = history;
    setAccessibleName(accessibilityText(m_history));
    QWidget::update();
}

std::optional<bool> HistoryBar::cell(int i) const {
    const long n = static_cast<long>(m_history.size());
    const long index = i - (cells - n);
    if (index < 0 || index >= n) return std::nullopt;
    return m_history[static_cast<size_t>(index)];
}

QString HistoryBar::accessibilityText(const std::vector<bool>& history) {
    long long answered = 0;
    for (bool b : history) answered += b ? 1 : 0;
    return QString::number(answered) + QStringLiteral(" of last ") + QString::number(static_cast<long long>(history.size())) +
           QStringLiteral(" pings answered");
}

QSize HistoryBar::sizeHint() const {
    return QSize(static_cast<int>(std::ceil(cells * cellWidth + (cells - 1) * spacing)), static_cast<int>(cellHeight));
}

void HistoryBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal top = (height() - cellHeight) / 2;
    for (int i = 0; i < cells; ++i) {
        const auto value = cell(i);
        QColor color = !value ? QColor(128, 128, 128, 38) : *value ? QColor(52, 199, 89) : QColor(255, 59, 48);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(i * (cellWidth + spacing), top, cellWidth, cellHeight), 1, 1);
    }
}
