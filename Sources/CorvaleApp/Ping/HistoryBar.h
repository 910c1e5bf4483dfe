#pragma once
// The last 30 pings of one device as 30 small cells, newest at the right: green answered, red not,
// faint gray where there is no result yet.
#include <QWidget>

#include <optional>
#include <vector>

class HistoryBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int cells = 30;
    static constexpr qreal cellWidth = 3;
    static constexpr qreal cellHeight = 10;
    static constexpr qreal spacing = 1.5;

    explicit HistoryBar(QWidget* parent = nullptr);

    void setHistory(const std::vector<bool>& history);
    const std::vector<bool>& history() const { return m_history; }

    // What cell i (0 at the left) shows: nothing yet, or answered or not.
    std::optional<bool> cell(int i) const;
    // "3 of last 5 pings answered".
    static QString accessibilityText(const std::vector<bool>& history);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<bool> m_history;
};
