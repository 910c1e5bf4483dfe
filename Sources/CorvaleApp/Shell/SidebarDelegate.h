#pragma once
// Draws the sidebar's rows: the state dot or leading symbol in an 18-pixel column, the title with the
// internet globe and the VLAN badge, the subtitle and the "on …" line, the trailing check or warning
// mark, and hidden entries dimmed. Tooltips follow the part under the pointer (dot, globe, check).
#include <QStyledItemDelegate>

struct SidebarRow;

class SidebarDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int leadingColumn = 18;
    static constexpr qreal hiddenOpacity = 0.45;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The tooltip of the row's part at a point of its rectangle, empty for none.
    static QString tooltipAt(const SidebarRow& row, const QStyleOptionViewItem& option, const QPoint& point);
};
