#include "Scanner/ScanCellDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

#include "Scanner/ScanTableModel.h"
#include "Ui/Icons.h"
#include "Ui/ShureModeBadge.h"
#include "Ui/StateColors.h"

namespace {

constexpr int gap = 5;
constexpr int badgeFontPoints = 9;

ScanCells::Tone toneOf(const QVariant& value, ScanCells::Tone fallback) {
    return value.isValid() ? static_cast<ScanCells::Tone>(value.toInt()) : fallback;
}

// A capsule with the text in `color` on the same colour at a fraction of its opacity; returns its width.
int paintBadge(QPainter& painter, const QRect& cell, int x, const QString& text, const QColor& color, double fill) {
    QFont font = painter.font();
    font.setPointSize(badgeFontPoints);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text) + 8;
    const int height = metrics.height() + 2;
    const QRect rect(x, cell.center().y() - height / 2, width, height);
    if (rect.left() >= cell.right()) return 0;
    QColor background = color;
    background.setAlphaF(fill);
    QPainterPath path;
    path.addRoundedRect(rect, height / 2.0, height / 2.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(cell);
    painter.fillPath(path, background);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.restore();
    return width;
}

}  // namespace

QColor ScanCellDelegate::color(ScanCells::Tone tone, const QPalette& palette) {
    switch (tone) {
    case ScanCells::Tone::secondary: return palette.color(QPalette::PlaceholderText);
    case ScanCells::Tone::orange: return StateColors::orange();
    case ScanCells::Tone::green: return StateColors::green();
    case ScanCells::Tone::blue: return StateColors::accent();
    case ScanCells::Tone::red: return StateColors::red();
    case ScanCells::Tone::primary: break;
    }
    return palette.color(QPalette::Text);
}

void ScanCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    painter->save();
    if (index.data(ScanTableModel::DimRole).toBool()) painter->setOpacity(0.45);
    QFont font = option.font;
    if (index.data(ScanTableModel::MonospaceRole).toBool()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (index.data(ScanTableModel::LinkRole).toBool()) font.setUnderline(true);
    painter->setFont(font);

    QRect cell = option.rect.adjusted(4, 0, -4, 0);
    const QRect shure = shureBadgeRect(option, index);
    if (!shure.isEmpty()) {
        ShureModeBadge::paint(*painter, cell, shure.left(), index.data(ScanTableModel::ShureBadgeRole).toString());
        cell.setRight(shure.left() - gap);
    }
    int x = cell.left();
    const QString symbol = index.data(ScanTableModel::IconRole).toString();
    if (!symbol.isEmpty()) {
        const int size = 14;
        const QColor tint = color(ScanCells::Tone::secondary, option.palette);
        painter->drawPixmap(x, cell.center().y() - size / 2,
                            Icons::tinted(symbol.toStdString(), tint, size, painter->device()->devicePixelRatioF())
                                .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        x += size + 6;
    }

    const bool selected = option.state & QStyle::State_Selected;
    const auto tone = toneOf(index.data(ScanTableModel::ToneRole), ScanCells::Tone::primary);
    // On the selection's colour every text takes the selection's text colour; the badges keep theirs.
    const QColor textColor = selected ? option.palette.color(QPalette::HighlightedText) : color(tone, option.palette);
    const QString badge = index.data(ScanTableModel::BadgeRole).toString();
    const QString more = index.data(ScanTableModel::MoreRole).toString();
    // The text gives up room to the badges, which stay whole as long as the column allows.
    const QFontMetrics metrics(font);
    int reserved = 0;
    if (!badge.isEmpty()) reserved += QFontMetrics(QFont(font.family(), badgeFontPoints)).horizontalAdvance(badge) + 8 + gap + 4;
    if (!more.isEmpty()) reserved += metrics.horizontalAdvance(more) + gap;
    const QString text = metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                            std::max(0, cell.right() - x - reserved));
    painter->setPen(textColor);
    painter->drawText(QRect(x, cell.top(), cell.right() - x, cell.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    x += metrics.horizontalAdvance(text) + gap;

    if (!badge.isEmpty()) {
        const auto badgeTone = toneOf(index.data(ScanTableModel::BadgeToneRole), ScanCells::Tone::secondary);
        const double fill = index.column() == ScanTableModel::controlColumn ? 0.15 : 0.18;
        x += paintBadge(*painter, cell, x, badge, color(badgeTone, option.palette), fill) + gap;
    }
    if (!more.isEmpty()) {
        QFont small = option.font;
        small.setPointSizeF(std::max(7.0, option.font.pointSizeF() - 2));
        painter->setFont(small);
        painter->setPen(color(ScanCells::Tone::secondary, option.palette));
        painter->drawText(QRect(x, cell.top(), std::max(0, cell.right() - x), cell.height()), Qt::AlignVCenter | Qt::AlignLeft,
                          more);
    }
    painter->restore();
}

QRect ScanCellDelegate::shureBadgeRect(const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QString title = index.data(ScanTableModel::ShureBadgeRole).toString();
    if (title.isEmpty()) return {};
    const QRect cell = option.rect.adjusted(4, 0, -4, 0);
    const int width = ShureModeBadge::width(option.font, title);
    return QRect(std::max(cell.left(), cell.right() - width), cell.top(), width, cell.height());
}

bool ScanCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
    if (event && event->type() == QEvent::ToolTip && shureBadgeRect(option, index).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), index.data(ScanTableModel::ShureHelpRole).toString(), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QSize ScanCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), QFontMetrics(option.font).height() + 8));
    return size;
}
