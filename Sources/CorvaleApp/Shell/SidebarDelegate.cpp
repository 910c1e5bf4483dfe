#include "Shell/SidebarDelegate.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QToolTip>

#include "Platform/QtText.h"
#include "Shell/SidebarModel.h"
#include "Ui/Icons.h"
#include "Ui/StateColors.h"

namespace {

constexpr int padding = 4;
constexpr int iconSize = 14;
constexpr int markSize = 14;
constexpr int globeSize = 12;
constexpr int lineGap = 1;

QFont smaller(QFont font, qreal by) {
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(6.0, font.pointSizeF() - by));
    else
        font.setPixelSize(std::max(8, font.pixelSize() - static_cast<int>(by)));
    return font;
}

const SidebarRow* rowOf(const QModelIndex& index) {
    const auto* model = qobject_cast<const SidebarModel*>(index.model());
    return model ? model->row(index) : nullptr;
}

bool isButton(const SidebarRow& row) {
    return row.kind == SidebarRow::Kind::showHidden || row.kind == SidebarRow::Kind::newVLAN ||
           row.kind == SidebarRow::Kind::newGlobal;
}

// Drawn dimmed like the buttons: a Windows PC's heading.
bool isSecondary(const SidebarRow& row) { return isButton(row) || row.kind == SidebarRow::Kind::remoteHeader; }

// Where each part of a row goes, so painting and tooltips agree.
struct Layout {
    QRect lead;
    QRect title;
    QRect globe;
    QRect badge;
    QRect subtitle;
    QRect detail;
    QRect mark;
    QFont titleFont, subtitleFont, detailFont, badgeFont;
};

Layout layoutOf(const SidebarRow& row, const QStyleOptionViewItem& option) {
    Layout l;
    l.titleFont = row.kind == SidebarRow::Kind::remoteHeader ? smaller(option.font, 1.5) : option.font;
    if (row.kind == SidebarRow::Kind::remoteHeader) l.titleFont.setWeight(QFont::DemiBold);
    l.subtitleFont = smaller(option.font, 1.5);
    l.detailFont = smaller(option.font, 2);
    l.badgeFont = smaller(option.font, 2.5);
    const QFontMetrics title(l.titleFont), subtitle(l.subtitleFont), detail(l.detailFont), badge(l.badgeFont);
    const QRect r = option.rect.adjusted(padding, 2, -padding, -2);

    const bool hasMark = row.applied || row.warning;
    l.mark = hasMark ? QRect(r.right() - markSize + 1, r.center().y() - markSize / 2, markSize, markSize) : QRect();
    const int right = hasMark ? l.mark.left() - padding : r.right();

    const int lines = 1 + (row.subtitle.empty() ? 0 : 1) + (row.detail.empty() ? 0 : 1);
    int height = title.height();
    if (!row.subtitle.empty()) height += lineGap + subtitle.height();
    if (!row.detail.empty()) height += lineGap + detail.height();
    int y = r.top() + (r.height() - height) / 2;
    const int left = r.left() + SidebarDelegate::leadingColumn + 6;
    l.lead = QRect(r.left(), lines > 1 ? y : r.top(), SidebarDelegate::leadingColumn, lines > 1 ? title.height() : r.height());

    // A pixel or two of room: eliding measures a little wider than the advance of the same text.
    const int titleWidth = std::min(title.horizontalAdvance(qs(row.title)) + 3, std::max(0, right - left));
    l.title = QRect(left, y, titleWidth, title.height());
    int x = l.title.right() + 5;
    if (row.internet) {
        l.globe = QRect(x, y + (title.height() - globeSize) / 2, globeSize, globeSize);
        x = l.globe.right() + 5;
    }
    if (row.badge) {
        const int w = badge.horizontalAdvance(qs(*row.badge)) + 10;
        l.badge = QRect(x, y + (title.height() - badge.height() - 2) / 2, w, badge.height() + 2);
    }
    y += title.height();
    if (!row.subtitle.empty()) {
        l.subtitle = QRect(left, y + lineGap, std::max(0, right - left), subtitle.height());
        y = l.subtitle.bottom() + 1;
    }
    if (!row.detail.empty()) l.detail = QRect(left, y + lineGap, std::max(0, right - left), detail.height());
    return l;
}

void drawElided(QPainter* painter, const QRect& rect, const QFont& font, const QString& text) {
    painter->setFont(font);
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width());
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

}  // namespace

void SidebarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const SidebarRow* row = rowOf(index);

    if (!row) {  // a section's own row: its title, small and dimmed
        painter->save();
        QFont font = smaller(option.font, 1);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(option.rect.adjusted(padding, 0, -padding, 0), Qt::AlignLeft | Qt::AlignBottom,
                          index.data().toString());
        painter->restore();
        return;
    }

    opt.text.clear();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    painter->save();
    if (row->hidden) painter->setOpacity(hiddenOpacity);
    const bool selected = option.state & QStyle::State_Selected;
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor secondary = selected ? text : option.palette.color(QPalette::PlaceholderText);
    const QColor accent = selected ? text : StateColors::accent();
    const Layout l = layoutOf(*row, option);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;

    if (row->dot) {
        StateColors::paintDot(*painter, l.lead, row->dot->look);
    } else if (!row->symbol.empty()) {
        const QColor tint = isSecondary(*row) ? secondary : accent;
        const QRect icon(l.lead.center().x() - iconSize / 2 + 1, l.lead.center().y() - iconSize / 2 + 1, iconSize, iconSize);
        painter->drawPixmap(icon, Icons::tinted(row->symbol, tint, iconSize, ratio));
    }

    painter->setPen(isSecondary(*row) ? secondary : text);
    drawElided(painter, l.title, l.titleFont, qs(row->title));
    if (row->internet)
        painter->drawPixmap(l.globe, Icons::tinted("globe", selected ? text : StateColors::green(), globeSize, ratio));
    if (row->badge) {
        painter->setRenderHint(QPainter::Antialiasing);
        QColor fill = accent;
        fill.setAlphaF(0.18f);
        QPainterPath path;
        path.addRoundedRect(QRectF(l.badge).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        if (row->dashedBadge) {
            QPen pen(accent, 1.0, Qt::DashLine);
            painter->strokePath(path, pen);
        } else {
            painter->fillPath(path, fill);
        }
        painter->setPen(accent);
        painter->setFont(l.badgeFont);
        painter->drawText(l.badge, Qt::AlignCenter, qs(*row->badge));
    }
    if (!row->subtitle.empty()) {
        painter->setPen(secondary);
        drawElided(painter, l.subtitle, l.subtitleFont, qs(row->subtitle));
    }
    if (!row->detail.empty()) {
        QColor faint = secondary;
        if (!selected) faint.setAlphaF(0.7f);
        painter->setPen(faint);
        drawElided(painter, l.detail, l.detailFont, qs(row->detail));
    }
    if (row->applied)
        painter->drawPixmap(l.mark, Icons::tinted("checkmark.circle.fill", StateColors::green(), markSize, ratio));
    else if (row->warning)
        painter->drawPixmap(l.mark, Icons::tinted("exclamationmark.triangle.fill", StateColors::orange(), markSize, ratio));
    painter->restore();
}

QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const SidebarRow* row = rowOf(index);
    const QFontMetrics title(option.font);
    if (!row) return QSize(100, title.height() + 10);
    int height = title.height();
    if (!row->subtitle.empty()) height += lineGap + QFontMetrics(smaller(option.font, 1.5)).height();
    if (!row->detail.empty()) height += lineGap + QFontMetrics(smaller(option.font, 2)).height();
    return QSize(100, std::max(height, leadingColumn) + 6);
}

QString SidebarDelegate::tooltipAt(const SidebarRow& row, const QStyleOptionViewItem& option, const QPoint& point) {
    const Layout l = layoutOf(row, option);
    if (row.dot && l.lead.contains(point) && !row.dot->tooltip.empty()) return qs(row.dot->tooltip);
    if (row.internet && l.globe.adjusted(-2, -2, 2, 2).contains(point)) return QStringLiteral("Carries internet");
    if (row.applied && l.mark.contains(point)) return QStringLiteral("Currently applied");
    return qs(row.tooltip);
}

bool SidebarDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
    const SidebarRow* row = rowOf(index);
    if (!row || event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString tip = tooltipAt(*row, option, event->pos());
    if (tip.isEmpty()) {
        QToolTip::hideText();
    } else {
        // Tooltips guess rich text; service names and media texts come from outside.
        QToolTip::showText(event->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal), view);
    }
    return true;
}
