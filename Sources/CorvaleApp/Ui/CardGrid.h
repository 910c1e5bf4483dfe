#pragma once
// A scrolling grid of device cards in adaptive columns (each at least `minimumColumn` wide, sharing the
// width; one column as wide as the area where that is narrower), with an optional header above them. Cards are made only when they first come into view, by
// the factory, and kept from then on; they are identified by a key and follow the order of the keys. The list
// keeps the user's place: at its top, at its end, or the first card wholly in view where it is on screen while
// cards above it grow, shrink, come or go.
#include <QPointer>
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
    // Where the user left the list: at its top, at its end, or with a widget at a distance from the area's top.
    enum class Place { top, end, widget };

    void place();
    // Notes the place the list is scrolled to now as the one to keep.
    void notePlace();
    // The first widget wholly in view with the area scrolled to `top`; where none is (a card taller than the
    // area), the first partly in view.
    QWidget* firstInView(int top) const;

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
    Place m_place = Place::top;
    QPointer<QWidget> m_anchor;
    int m_anchorOffset = 0;
    // Set while the grid moves the list itself: only the user's scrolling changes the place to keep.
    bool m_placing = false;
};
