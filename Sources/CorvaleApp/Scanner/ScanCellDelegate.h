#pragma once
// Draws the scan table's cells: the text in its colour, then the capsule badges the model names (NEW,
// confidence, PoE), the "+n" count and the port cell's symbol; an offline row's address is faded.
#include <QStyledItemDelegate>

#include "Scanner/ScanCellText.h"

class ScanCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Over the Shure badge its own tooltip, elsewhere the cell's.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // Where the control cell's Shure badge is drawn: at the cell's trailing end; empty without one.
    static QRect shureBadgeRect(const QStyleOptionViewItem& option, const QModelIndex& index);

    static QColor color(ScanCells::Tone tone, const QPalette& palette);
};
