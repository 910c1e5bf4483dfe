#include "Ui/ShureModeBadge.h"

#include <QPainter>
#include <QPainterPath>

#include "Audio/ShureWirelessScreen.h"
#include "Platform/QtText.h"
#include "Ui/StateColors.h"

namespace {

constexpr int fontPoints = 9;

QFont badgeFont(QFont font) {
    font.setPointSize(fontPoints);
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

ShureModeBadge::ShureModeBadge(ShureNetworkMode mode, const Source& source, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(title(mode));
    setToolTip(help(mode, source));
    setAccessibleName(text());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString ShureModeBadge::title(ShureNetworkMode mode) { return qs(ShureWireless::Screen::badgeTitle(mode)); }

QString ShureModeBadge::help(ShureNetworkMode mode, const Source& source) {
    return QString::fromStdString(ShureWireless::Screen::badgeHelp(mode, source.control, source.primary, source.secondary));
}

QColor ShureModeBadge::color() { return StateColors::accent(); }

int ShureModeBadge::width(const QFont& base, const QString& title) {
    return QFontMetrics(badgeFont(base)).horizontalAdvance(title) + 8;
}

int ShureModeBadge::paint(QPainter& painter, const QRect& cell, int x, const QString& title) {
    const QFont font = badgeFont(painter.font());
    const QFontMetrics metrics(font);
    const int w = metrics.horizontalAdvance(title) + 8;
    const int h = metrics.height() + 2;
    const QRect rect(x, cell.center().y() - h / 2, w, h);
    QColor fill = color();
    fill.setAlphaF(0.13);
    QPainterPath path;
    path.addRoundedRect(rect, h / 2.0, h / 2.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(cell);
    painter.fillPath(path, fill);
    painter.setFont(font);
    painter.setPen(color());
    painter.drawText(rect, Qt::AlignCenter, title);
    painter.restore();
    return w;
}

void ShureModeBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    paint(painter, rect(), 0, text());
}

QSize ShureModeBadge::sizeHint() const {
    return {width(font(), text()), QFontMetrics(badgeFont(font())).height() + 2};
}
