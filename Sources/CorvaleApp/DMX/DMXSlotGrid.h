#pragma once
// The 512 slots of one stream as 16 × 32 cells, each with its slot number, its level and a shade that
// grows with the level. One widget paints the cells that the scroll area shows; the tooltip comes from the
// cell under the pointer.
#include <QWidget>

#include <optional>

#include "DMX/DMXReceiver.h"

class DMXSlotGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int minCellWidth = 22;
    static constexpr int minCellHeight = 26;
    static constexpr int spacing = 2;

    explicit DMXSlotGrid(QWidget* parent = nullptr);

    // Repaints only when the levels or the display change.
    void setStream(const std::optional<DMXReceiver::Stream>& stream);
    void setPercent(bool percent);
    const std::optional<DMXReceiver::Stream>& stream() const { return m_stream; }
    bool percent() const { return m_percent; }

    // The cell at a point of the widget, when there is one.
    std::optional<int> indexAt(const QPoint& point) const;
    QRect cellRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    double cellWidth() const;

    std::optional<DMXReceiver::Stream> m_stream;
    bool m_percent = false;
};
