#include "Ui/AdaptiveGrid.h"

#include <QGridLayout>
#include <QResizeEvent>

#include <algorithm>
#include <unordered_set>

AdaptiveGrid::AdaptiveGrid(int minimumWidth, int spacing, QWidget* parent)
    : QWidget(parent), m_minimumWidth(minimumWidth), m_spacing(spacing), m_layout(new QGridLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    // The grid's own minimum (one cell) holds, not the layout's, so the grid can narrow to fewer columns.
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AdaptiveGrid::setCells(std::vector<QWidget*> cells) {
    // A cell that is handed back (a grid that keeps its cells across updates) stays.
    const std::unordered_set<QWidget*> kept(cells.begin(), cells.end());
    for (QWidget* cell : m_cells)
        if (!kept.contains(cell)) delete cell;
    m_cells = std::move(cells);
    for (QWidget* cell : m_cells) cell->setParent(this);
    m_columns = 0;
    if (m_cells.empty()) setMinimumHeight(0);
    const int w = width() > 0 ? width() : sizeHint().width();
    place(columnsFor(w), w);
}

int AdaptiveGrid::columnsFor(int width) const {
    return std::max(1, (width + m_spacing) / (m_minimumWidth + m_spacing));
}

void AdaptiveGrid::place(int columns, int width) {
    if (columns != m_columns) {
        // Showing a cell lays out the grid at once when it is on screen: with the layout off meanwhile, the
        // cells are laid out once, not once each (a row of a thousand sources took half a second).
        m_layout->setEnabled(false);
        // What the layout holds are the cells kept from before; taken from the end, each costs nothing.
        while (m_layout->count() > 0) delete m_layout->takeAt(m_layout->count() - 1);
        for (int c = 0; c < m_layout->columnCount(); ++c) m_layout->setColumnStretch(c, 0);
        for (std::size_t i = 0; i < m_cells.size(); ++i) {
            m_layout->addWidget(m_cells[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
            m_cells[i]->show();
        }
        // Equal columns: the cells share the width, also in a row that is not full.
        for (int c = 0; c < columns; ++c) m_layout->setColumnStretch(c, 1);
        m_columns = columns;
        m_layout->setEnabled(true);
        if (isVisible()) m_layout->activate();
        updateGeometry();
    }
    // The surrounding layout asks the grid's layout, not heightForWidth(), for its height: the rows'
    // height for these columns at this width is made the grid's minimum.
    const int height = heightForColumns(columns, width);
    if (height != minimumHeight()) {
        setMinimumHeight(height);
        updateGeometry();
    }
}

int AdaptiveGrid::heightForColumns(int columns, int width) const {
    if (m_cells.empty()) return 0;
    const int rows = (static_cast<int>(m_cells.size()) + columns - 1) / columns;
    const int cellWidth = std::max(m_minimumWidth, (width - (columns - 1) * m_spacing) / columns);
    int rowHeight = 0;
    for (QWidget* cell : m_cells) {
        rowHeight = std::max({rowHeight, cell->sizeHint().height(), cell->minimumHeight()});
        if (cell->hasHeightForWidth()) rowHeight = std::max(rowHeight, cell->heightForWidth(cellWidth));
    }
    return rows * rowHeight + (rows - 1) * m_spacing;
}

int AdaptiveGrid::heightForWidth(int width) const { return heightForColumns(columnsFor(width), width); }

QSize AdaptiveGrid::sizeHint() const {
    const int columns = std::max(1, std::min<int>(static_cast<int>(m_cells.size()), 4));
    const int width = columns * m_minimumWidth + (columns - 1) * m_spacing;
    return {width, heightForWidth(width)};
}

QSize AdaptiveGrid::minimumSizeHint() const { return {m_minimumWidth, heightForWidth(m_minimumWidth)}; }

void AdaptiveGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place(columnsFor(event->size().width()), event->size().width());
}
