#pragma once
// The "Link Aggregation" tab of a GigaCore: "New Aggregation…", then one card per configured aggregation
// with its state dot, logical port, type and ports, which members carry traffic, and its group or trunk,
// each with "Edit…" and "Remove…".
#include <QWidget>

#include <optional>
#include <vector>

#include "Switches/LuminexScreenGroups.h"

class LuminexViewController;
class QLabel;
class QVBoxLayout;

class LuminexLAGTab : public QWidget {
    Q_OBJECT
public:
    LuminexLAGTab(LuminexViewController& controller, QWidget* parent = nullptr);

    void draw(const Uuid& sw, const LuminexService::Live& live);

    // An aggregation's card (object name "lag-<number>").
    QWidget* lagCard(std::int64_t lag) const;
    QLabel* emptyText() const { return m_empty; }

private:
    struct Shown {
        Uuid sw;
        std::vector<std::pair<std::int64_t, LuminexScreen::LAGCard>> cards;
        bool operator==(const Shown&) const = default;
    };

    LuminexViewController& m_controller;
    QLabel* m_empty = nullptr;
    QVBoxLayout* m_cards = nullptr;
    std::optional<Shown> m_shown;
};
