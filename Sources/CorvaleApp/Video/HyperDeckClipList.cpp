#include "Video/HyperDeckClipList.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "Platform/QtText.h"
#include "Ui/DetailWidgets.h"
#include "Ui/StateColors.h"
#include "Video/HyperDeckPanel.h"

namespace {

constexpr int idWidth = 26;
constexpr int spacing = 6;
constexpr int marginX = 6;
constexpr int marginY = 3;

HyperDeckClipDelegate::Fonts fontsFor(const QFont& base, bool current) {
    HyperDeckClipDelegate::Fonts fonts{base, DetailWidgets::monospacedFont(base), DetailWidgets::monospacedFont(base)};
    if (fonts.duration.pointSizeF() > 0) fonts.duration.setPointSizeF(fonts.duration.pointSizeF() * 0.85);
    for (QFont* font : {&fonts.name, &fonts.id, &fonts.duration}) font->setWeight(current ? QFont::DemiBold : QFont::Normal);
    return fonts;
}

}  // namespace

HyperDeckClipListModel::HyperDeckClipListModel(QObject* parent) : KeyedListModel(parent) {}

void HyperDeckClipListModel::setClips(const HyperDeck::State& state) {
    const std::vector<HyperDeckClipRow>& shown = rows();
    bool same = shown.size() == state.clips.size();
    for (std::size_t i = 0; same && i < shown.size(); ++i)
        same = shown[i].clip == state.clips[i] && shown[i].current == HyperDeck::Panel::isCurrent(state, state.clips[i]);
    if (same) return;
    std::vector<HyperDeckClipRow> next;
    next.reserve(state.clips.size());
    for (const HyperDeck::Clip& clip : state.clips) next.push_back({clip, HyperDeck::Panel::isCurrent(state, clip)});
    setRows(std::move(next));
}

QVariant HyperDeckClipListModel::data(const QModelIndex& index, int role) const {
    const HyperDeckClipRow* row = rowAt(index);
    if (!row) return {};
    switch (role) {
    case Qt::DisplayRole: return qs(row->clip.name);
    case Qt::ToolTipRole: return QString::fromUtf8(HyperDeck::Panel::clipHelp.data(), qsizetype(HyperDeck::Panel::clipHelp.size()));
    case idRole: return row->clip.id;
    case durationRole: return qs(row->clip.duration);
    case currentRole: return row->current;
    default: return {};
    }
}

HyperDeckClipDelegate::Layout HyperDeckClipDelegate::layoutOf(const QStyleOptionViewItem& option, const QModelIndex& index) {
    Layout layout;
    layout.fonts = fontsFor(option.font, index.data(HyperDeckClipListModel::currentRole).toBool());
    const QRect r = option.rect.adjusted(marginX, marginY, -marginX, -marginY);
    layout.id = QRect(r.left(), r.top(), idWidth, r.height());
    const QString duration = index.data(HyperDeckClipListModel::durationRole).toString();
    const int durationWidth = QFontMetrics(layout.fonts.duration).horizontalAdvance(duration);
    layout.duration = QRect(r.right() + 1 - durationWidth, r.top(), durationWidth, r.height());
    const int nameLeft = layout.id.right() + 1 + spacing;
    layout.name = QRect(nameLeft, r.top(), std::max(0, r.right() + 1 - durationWidth - spacing - nameLeft), r.height());
    const QString name = index.data(Qt::DisplayRole).toString();
    layout.shownName = QFontMetrics(layout.fonts.name).elidedText(name, Qt::ElideRight, layout.name.width());
    return layout;
}

void HyperDeckClipDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    base.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);

    painter->save();
    const Layout layout = layoutOf(option, index);
    // On the selection's background every text takes the highlighted-text colour.
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QColor text = selected ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text);
    const QColor secondary = selected ? text : StateColors::grey();

    painter->setFont(layout.fonts.id);
    painter->setPen(secondary);
    painter->drawText(layout.id, Qt::AlignRight | Qt::AlignVCenter,
                      QString::number(index.data(HyperDeckClipListModel::idRole).toLongLong()));
    // The duration keeps its whole width; the name gives way, cut with "…" and whole in the tooltip.
    painter->setFont(layout.fonts.duration);
    painter->drawText(layout.duration, Qt::AlignRight | Qt::AlignVCenter,
                      index.data(HyperDeckClipListModel::durationRole).toString());
    painter->setFont(layout.fonts.name);
    painter->setPen(text);
    painter->drawText(layout.name, Qt::AlignLeft | Qt::AlignVCenter, layout.shownName);
    painter->restore();
}

bool HyperDeckClipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), toolTip(option, index), view);
    return true;
}

QString HyperDeckClipDelegate::toolTip(const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QString help = index.data(Qt::ToolTipRole).toString();
    const QString name = index.data(Qt::DisplayRole).toString();
    if (layoutOf(option, index).shownName == name) return help;
    // Plain text: a clip's name comes from the deck.
    return QStringLiteral("<p style='white-space:pre-wrap'>%1</p><p>%2</p>").arg(name.toHtmlEscaped(), help.toHtmlEscaped());
}

QSize HyperDeckClipDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Every row is as high as the tallest of its texts in the heavier weight, so the rows are uniform.
    const Fonts fonts = fontsFor(option.font, true);
    const int line = std::max({QFontMetrics(fonts.name).height(), QFontMetrics(fonts.id).height(), QFontMetrics(fonts.duration).height()});
    return {200, line + 2 * marginY + 2};
}
