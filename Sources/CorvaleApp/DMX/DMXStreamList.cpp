#include "DMX/DMXStreamList.h"

#include <QApplication>
#include <QPainter>

#include "DMX/DMXViewerRules.h"
#include "Ui/StateColors.h"

using namespace DMXViewerRules;

DMXStreamListModel::DMXStreamListModel(QObject* parent) : QAbstractListModel(parent) {}

DMXStreamListModel::Look DMXStreamListModel::lookOf(const DMXReceiver::Stream& stream, std::chrono::steady_clock::time_point now) {
    return Look{stateText(stream, now), isDimmed(stream, now)};
}

void DMXStreamListModel::setStreams(const std::vector<DMXReceiver::Stream>& streams, std::chrono::steady_clock::time_point now) {
    bool sameRows = streams.size() == m_streams.size();
    for (size_t i = 0; sameRows && i < streams.size(); ++i) sameRows = streams[i].id() == m_streams[i].id();
    if (!sameRows) {
        beginResetModel();
        m_streams = streams;
        m_looks.clear();
        for (const auto& s : m_streams) m_looks.push_back(lookOf(s, now));
        endResetModel();
        return;
    }
    for (size_t i = 0; i < streams.size(); ++i) {
        Look look = lookOf(streams[i], now);
        const bool changed = !(streams[i] == m_streams[i]) || !(look == m_looks[i]);
        m_streams[i] = streams[i];
        m_looks[i] = std::move(look);
        if (changed) {
            const QModelIndex at = index(static_cast<int>(i));
            emit dataChanged(at, at);
        }
    }
}

int DMXStreamListModel::row(const std::string& id) const {
    for (size_t i = 0; i < m_streams.size(); ++i) {
        if (m_streams[i].id() == id) return static_cast<int>(i);
    }
    return -1;
}

int DMXStreamListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_streams.size());
}

QVariant DMXStreamListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& s = m_streams[static_cast<size_t>(index.row())];
    const auto& look = m_looks[static_cast<size_t>(index.row())];
    switch (role) {
    case idRole: return QString::fromStdString(s.id());
    case protocolRole: return QString::fromStdString(protocolText(s.proto));
    case Qt::DisplayRole:
    case universeRole: return QString::fromStdString(universeTitle(s));
    case stateRole: return QString::fromStdString(look.state);
    case detailRole: return QString::fromStdString(detailLine(s));
    case dimmedRole: return look.dimmed;
    case sACNRole: return s.proto == DMXFrame::Proto::sACN;
    default: return {};
    }
}

void DMXStreamDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    base.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);

    painter->save();
    const bool dimmed = index.data(DMXStreamListModel::dimmedRole).toBool();
    painter->setOpacity(dimmed ? dimmedOpacity : 1.0);
    const QRect r = option.rect.adjusted(8, 4, -8, -4);
    const QPalette& pal = option.palette;
    // On the selection's background every text takes the highlighted-text colour.
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QColor text = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
    const QColor secondary = selected ? text : pal.color(QPalette::PlaceholderText);

    QFont caption = option.font;
    caption.setPointSizeF(option.font.pointSizeF() * 0.85);
    QFont bold = caption;
    bold.setBold(true);
    QFont medium = option.font;
    medium.setWeight(QFont::Medium);
    const int line = QFontMetrics(option.font).height();

    const QRect first(r.left(), r.top(), r.width(), line);
    const QString protocol = index.data(DMXStreamListModel::protocolRole).toString();
    painter->setFont(bold);
    const bool sACN = index.data(DMXStreamListModel::sACNRole).toBool();
    painter->setPen(selected ? text : sACN ? QColor(0x9b, 0x59, 0xd0) : QColor(0x1a, 0x9e, 0x9e));
    painter->drawText(first, Qt::AlignLeft | Qt::AlignVCenter, protocol);
    const int after = QFontMetrics(bold).horizontalAdvance(protocol) + 6;

    QFont digits = caption;
    digits.setStyleHint(QFont::Monospace);
    const QString state = index.data(DMXStreamListModel::stateRole).toString();
    painter->setFont(digits);
    painter->setPen(dimmed && !selected ? StateColors::orange() : secondary);
    painter->drawText(first, Qt::AlignRight | Qt::AlignVCenter, state);
    const int stateWidth = QFontMetrics(digits).horizontalAdvance(state) + 6;

    painter->setFont(medium);
    painter->setPen(text);
    const QRect universe(first.left() + after, first.top(), std::max(0, first.width() - after - stateWidth), line);
    painter->drawText(universe, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(medium).elidedText(index.data(DMXStreamListModel::universeRole).toString(),
                                                      Qt::ElideRight, universe.width()));

    painter->setFont(caption);
    painter->setPen(secondary);
    const QRect second(r.left(), first.bottom() + 2, r.width(), QFontMetrics(caption).height());
    painter->drawText(second, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(caption).elidedText(index.data(DMXStreamListModel::detailRole).toString(),
                                                       Qt::ElideRight, second.width()));
    painter->restore();
}

QSize DMXStreamDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    QFont caption = option.font;
    caption.setPointSizeF(option.font.pointSizeF() * 0.85);
    return {200, QFontMetrics(option.font).height() + QFontMetrics(caption).height() + 10};
}
