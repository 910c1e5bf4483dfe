#pragma once
// A row that takes more rows rather than cutting what it holds: leading items from the left, trailing items
// against the right edge, all on one row while they fit. Where they do not, the items go on as many rows
// as they need, in order, the trailing ones staying right-aligned. A filling item (a text that wraps) takes
// the room its row leaves, and at least half the row when it is long; it is as tall as that width needs.
#include <QLayout>
#include <QList>

class FlowLayout : public QLayout {
public:
    enum class Placement { leading, trailing, fill };

    // `placement`: where widgets added without one of their own go. No margins until some are set.
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 8, Placement placement = Placement::leading);
    ~FlowLayout() override;

    void addWidget(QWidget* widget) { addWidget(widget, m_placement); }
    void addWidget(QWidget* widget, Placement placement);
    Placement placementAt(int index) const { return m_placements.value(index, Placement::leading); }
    // The room between items and between rows.
    int gap() const { return m_spacing; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    // The rows the items take at a width (for tests): 1 when everything fits on one.
    int rowsAt(int width) const;

private:
    // Lays the items out in `rect`; moves them only when `apply`. Returns the height used.
    int place(const QRect& rect, bool apply, int* rows = nullptr) const;

    QList<QLayoutItem*> m_items;
    QList<Placement> m_placements;
    int m_spacing;
    Placement m_placement;
};
