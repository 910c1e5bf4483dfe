#include "Video/VideohubOutputList.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "Platform/QtText.h"
#include "Ui/DetailWidgets.h"
#include "Ui/Icons.h"
#include "Ui/StateColors.h"
#include "Video/VideohubPanel.h"

namespace {

namespace Panel = Videohub::Panel;

constexpr int numberWidth = 26;
constexpr int spacing = 8;
constexpr int marginX = 6;
constexpr int marginY = 3;
constexpr int lockSize = 14;

QFont captionFont(const QFont& base) {
    QFont font = base;
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

}  // namespace

VideohubOutputListModel::VideohubOutputListModel(QObject* parent) : KeyedListModel(parent) {}

void VideohubOutputListModel::setOutputs(const Videohub::State& state, const std::vector<long long>& outputs) {
    std::vector<VideohubOutputRow> next;
    next.reserve(outputs.size());
    for (long long output : outputs) {
        Panel::LockMark mark = Panel::lockMark(Panel::lockOf(state, output));
        next.push_back({output, state.outputName(output), Panel::sourceLine(state, output), std::move(mark.color),
                        std::move(mark.help)});
    }
    setRows(std::move(next));
}

QVariant VideohubOutputListModel::data(const QModelIndex& index, int role) const {
    const VideohubOutputRow* row = rowAt(index);
    if (!row) return {};
    switch (role) {
    case Qt::DisplayRole: return qs(row->name);
    case outputRole: return row->output;
    case sourceRole: return qs(row->source);
    case lockToneRole: return qs(row->lockTone);
    case lockHelpRole: return qs(row->lockHelp);
    default: return {};
    }
}

QRect VideohubOutputDelegate::lockRect(const QRect& row) {
    const QRect r = row.adjusted(marginX, marginY, -marginX, -marginY);
    return {r.right() + 1 - lockSize, r.center().y() - lockSize / 2, lockSize, lockSize};
}

QPixmap VideohubOutputDelegate::lock(const QString& tone, qreal devicePixelRatio) const {
    const QString key = tone + QLatin1Char('@') + QString::number(devicePixelRatio);
    auto it = m_locks.find(key);
    if (it == m_locks.end())
        it = m_locks.insert(key, Icons::tinted("lock.fill", DetailWidgets::tone(tone.toStdString()), lockSize, devicePixelRatio));
    return *it;
}

void VideohubOutputDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    base.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);

    painter->save();
    // On the selection's background every text takes the highlighted-text colour.
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QColor text = selected ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text);
    const QColor secondary = selected ? text : StateColors::grey();
    const QRect r = option.rect.adjusted(marginX, marginY, -marginX, -marginY);

    const QFont digits = DetailWidgets::monospacedFont(option.font);
    painter->setFont(digits);
    painter->setPen(secondary);
    painter->drawText(QRect(r.left(), r.top(), numberWidth, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                      QString::number(index.data(VideohubOutputListModel::outputRole).toLongLong() + 1));

    const QString tone = index.data(VideohubOutputListModel::lockToneRole).toString();
    int right = r.right() + 1;
    if (!tone.isEmpty()) {
        const QRect mark = lockRect(option.rect);
        painter->drawPixmap(mark, lock(tone, painter->device() ? painter->device()->devicePixelRatioF() : 1.0));
        right = mark.left() - spacing;
    }

    const QFont caption = captionFont(option.font);
    const int nameHeight = QFontMetrics(option.font).height();
    const int sourceHeight = QFontMetrics(caption).height();
    const int left = r.left() + numberWidth + spacing;
    const int width = std::max(0, right - left);
    const int top = r.top() + (r.height() - nameHeight - 1 - sourceHeight) / 2;
    painter->setFont(option.font);
    painter->setPen(text);
    painter->drawText(QRect(left, top, width, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(option.font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    painter->setFont(caption);
    painter->setPen(secondary);
    painter->drawText(QRect(left, top + nameHeight + 1, width, sourceHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(caption).elidedText(index.data(VideohubOutputListModel::sourceRole).toString(),
                                                       Qt::ElideRight, width));
    painter->restore();
}

QSize VideohubOutputDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int lines = QFontMetrics(option.font).height() + 1 + QFontMetrics(captionFont(option.font)).height();
    // As wide as the list, however narrow: the names are cut to the row's width, never scrolled sideways.
    return {0, std::max(lines, lockSize) + 2 * marginY};
}

bool VideohubOutputDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString help = index.data(VideohubOutputListModel::lockHelpRole).toString();
    if (help.isEmpty() || !lockRect(option.rect).contains(event->pos())) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), help, view->viewport(), lockRect(option.rect));
    return true;
}
