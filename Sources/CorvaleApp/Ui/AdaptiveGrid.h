#pragma once
// A grid of equal cells that takes as many columns as its width holds, each at least `minimumWidth`
// wide, and lays its cells out again when its width changes: the grid of buttons of a device panel
// (sources, macros, presets). A cell whose height depends on its width (a row that wraps) gets the
// height it needs at the width its column has.
#include <QWidget>

#include <vector>

class QGridLayout;

class AdaptiveGrid : public QWidget {
    Q_OBJECT
public:
    AdaptiveGrid(int minimumWidth, int spacing, QWidget* parent = nullptr);

    // Replaces the cells (the grid takes them over; the old ones not among the new are deleted).
    void setCells(std::vector<QWidget*> cells);
    const std::vector<QWidget*>& cells() const { return m_cells; }
    int columns() const { return m_columns; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int columnsFor(int width) const;
    int heightForColumns(int columns, int width) const;
    void place(int columns, int width);

    int m_minimumWidth;
    int m_spacing;
    int m_columns = 0;
    QGridLayout* m_layout = nullptr;
    std::vector<QWidget*> m_cells;
};
