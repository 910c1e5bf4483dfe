#pragma once
// A scrolling grid of device cards in adaptive columns (each at least `minimumColumn` wide, sharing the
// width; one column as wide as the area where that is narrower), with an optional header above them. Cards are made only when they first come into view, by
// the factory, and kept from then on; they are identified by a key and follow the order of the keys.
#include <QScrollArea>
#include <QString>

#include <functional>
#include <map>
#include <vector>

#include "Ui/Ui.h"

class CardGrid : public QScrollArea {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*(const QString& key)>;

    static constexpr int defaultMinimumColumn = 320;
    static constexpr int spacing = 12;
    static constexpr int margin = 16;

    explicit CardGrid(Factory factory, QWidget* parent = nullptr, int minimumColumn = defaultMinimumColumn);

    // The cards in order; cards of keys no longer listed are deleted.
    void setKeys(const std::vector<QString>& keys);
    // A widget above the cards, as wide as the area (none: nothing above them). The grid takes it.
    void setHeader(QWidget* header);
    // The card made for the key, or none while it has not come into view.
    QWidget* card(const QString& key) const;
    // At most this many columns however wide the area grows (0: no limit).
    void setMaximumColumns(int columns);
    int madeCount() const { return int(m_cards.size()); }
    int columns() const { return m_columns; }

protected:
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    Factory m_factory;
    int m_minimumColumn;
    QWidget* m_content = nullptr;
    QWidget* m_header = nullptr;
    std::vector<QString> m_keys;
    std::map<QString, QWidget*> m_cards;
    int m_columns = 1;
    int m_maximumColumns = 0;
    int m_estimate = 180;  // the height of a card not made yet
    Ui::CoalescedRebuild m_relayout;
};
