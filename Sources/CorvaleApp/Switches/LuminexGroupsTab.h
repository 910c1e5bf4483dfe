#pragma once
// The "Groups & IGMP" tab of a GigaCore: "New Group…", one card per group (number, name, VLAN, colour,
// configuration access, member ports, "Edit…" and "Delete…", the four IGMP switches and the querier
// address mode, the snooping status), then the ISL trunks. An IGMP control writes at once; it shows the
// switch's value, and stays disabled while its group's write runs.
#include <QWidget>

#include <optional>
#include <vector>

#include "Switches/LuminexScreenGroups.h"

class LuminexViewController;
class QVBoxLayout;

class LuminexGroupsTab : public QWidget {
    Q_OBJECT
public:
    LuminexGroupsTab(LuminexViewController& controller, QWidget* parent = nullptr);

    // Shows the switch's groups and trunks from its last poll; rebuilt only when what it shows changed.
    void draw(const Uuid& sw, const LuminexService::Live& live);

    // A group's card (object name "group-<number>"); none when the tab does not show it.
    QWidget* groupCard(std::int64_t group) const;

private:
    struct GroupShown {
        Luminex::Group group;
        std::vector<std::int64_t> ports;
        std::optional<Luminex::SnoopStatus> status;
        bool busy = false;
        bool operator==(const GroupShown&) const = default;
    };
    struct TrunkShown {
        Luminex::Trunk trunk;
        std::vector<std::int64_t> ports;
        bool operator==(const TrunkShown&) const = default;
    };
    struct Shown {
        Uuid sw;
        std::vector<GroupShown> groups;
        std::vector<TrunkShown> trunks;
        bool operator==(const Shown&) const = default;
    };

    QWidget* groupRow(const GroupShown& shown);
    QWidget* trunkRow(const TrunkShown& shown);

    LuminexViewController& m_controller;
    QVBoxLayout* m_rows = nullptr;
    std::optional<Shown> m_shown;
};
