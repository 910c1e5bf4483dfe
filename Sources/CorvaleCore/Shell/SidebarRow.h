#pragma once
// One row of the main window's sidebar as plain values: what it stands for, what it shows and how. Rows
// are compared whole, so a refresh can tell which rows changed and redraw only those.
#include <optional>
#include <string>

#include "Shell/SidebarItem.h"
#include "Shell/StatusDot.h"

struct SidebarRow {
    enum class Kind { service, remoteHeader, remote, showHidden, tool, plannedVLAN, newVLAN, global, newGlobal };

    Kind kind = Kind::service;
    std::string key;                  // unique within its section; a row keeps it across refreshes
    std::optional<SidebarItem> item;  // the selection it stands for; none for the buttons
    std::string title;
    std::string subtitle;             // second line, empty for none
    std::string detail;               // third line ("on Ethernet"), empty for none
    std::string symbol;               // leading symbol name when there is no dot
    std::optional<StatusDot> dot;
    std::optional<std::string> badge;  // "VLAN 20"
    bool dashedBadge = false;          // a VLAN that does not exist yet
    bool internet = false;             // carries the default route: a green globe
    bool applied = false;              // a green check mark, "Currently applied"
    bool warning = false;              // an orange warning triangle
    bool hidden = false;               // a hidden entry, listed only while hidden ones are shown, dimmed
    std::string tooltip;               // of the whole row (the buttons)

    bool selectable() const { return item.has_value(); }
    bool operator==(const SidebarRow&) const = default;
};
