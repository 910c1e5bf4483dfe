#include "Ui/FlowLayout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent, int spacing, Placement placement)
    : QLayout(parent), m_spacing(spacing), m_placement(placement) {
    // A row inside a pane that has its own margins: none of the style's around it, unless asked for.
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addWidget(QWidget* widget, Placement placement) {
    addChildWidget(widget);
    m_items.append(new QWidgetItem(widget));
    m_placements.append(placement);
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
    m_placements.append(m_placement);
}

int FlowLayout::count() const { return int(m_items.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const { return index >= 0 && index < m_items.size() ? m_items[index] : nullptr; }

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) return nullptr;
    m_placements.removeAt(index);
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
    // As narrow as the widest item: everything else can go on rows of its own.
    QSize size;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty()) continue;
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
        ++shown;
    }
    width += m_spacing * std::max(0, shown - 1);
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

int FlowLayout::rowsAt(int width) const {
    int rows = 0;
    place(QRect(0, 0, width, 0), false, &rows);
    return rows;
}

int FlowLayout::place(const QRect& rect, bool apply, int* rowCount) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int room = std::max(0, area.width());
    struct Row {
        QList<int> items;
        int width = 0;
        bool trailing = false;
    };
    // The width an item asks for when rows are made: a filling one settles for half the row.
    const auto asked = [&](int i) {
        const QSize hint = m_items[i]->sizeHint();
        if (m_placements[i] != Placement::fill) return hint.width();
        return std::min(hint.width(), std::max(m_items[i]->minimumSize().width(), room / 2));
    };
    QList<Row> rows(1);
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->isEmpty()) continue;
        const int width = asked(i);
        const bool trailing = m_placements[i] == Placement::trailing;
        Row* row = &rows.last();
        const bool empty = row->items.isEmpty();
        // A leading item after a trailing one, or one that does not fit, starts a new row.
        if (!empty && (row->width + m_spacing + width > room || (!trailing && row->trailing))) {
            rows.append(Row());
            row = &rows.last();
        }
        row->width += (row->items.isEmpty() ? 0 : m_spacing) + width;
        row->trailing = row->trailing || trailing;
        row->items.append(i);
    }

    int y = area.y();
    int used = 0;
    for (const Row& row : rows) {
        if (row.items.isEmpty()) continue;
        // A filling item takes what the others leave.
        int others = m_spacing * (int(row.items.size()) - 1);
        for (int i : row.items)
            if (m_placements[i] != Placement::fill) others += m_items[i]->sizeHint().width();
        QList<QSize> sizes;
        int height = 0;
        for (int i : row.items) {
            QSize size = m_items[i]->sizeHint();
            if (m_placements[i] == Placement::fill) {
                size.setWidth(std::max(m_items[i]->minimumSize().width(), room - others));
                if (m_items[i]->hasHeightForWidth()) size.setHeight(m_items[i]->heightForWidth(size.width()));
            }
            size.setWidth(std::min(size.width(), room));
            sizes.append(size);
            height = std::max(height, size.height());
        }
        if (used > 0) y += m_spacing;
        if (apply) {
            int x = area.x();
            int right = area.x() + room;
            // Trailing items from the right edge, leftwards; the others from the left.
            for (int k = int(row.items.size()) - 1; k >= 0; --k) {
                const int i = row.items[k];
                if (m_placements[i] != Placement::trailing) continue;
                right -= sizes[k].width();
                m_items[i]->setGeometry(QRect(QPoint(right, y + (height - sizes[k].height()) / 2), sizes[k]));
                right -= m_spacing;
            }
            for (int k = 0; k < row.items.size(); ++k) {
                const int i = row.items[k];
                if (m_placements[i] == Placement::trailing) continue;
                m_items[i]->setGeometry(QRect(QPoint(x, y + (height - sizes[k].height()) / 2), sizes[k]));
                x += sizes[k].width() + m_spacing;
            }
        }
        y += height;
        ++used;
    }
    if (rowCount) *rowCount = used;
    const QMargins m = contentsMargins();
    return y - area.y() + m.top() + m.bottom();
}
