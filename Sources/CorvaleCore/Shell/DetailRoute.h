#pragma once
// Which pane the main window's detail column shows for the sidebar's selection, and the key that tells
// one pane from another: a new pane is made exactly when the route changes. Services, global presets
// and planned VLANs that are not in the model show the empty detail until they are back; a remote
// adapter's pane always shows and reports a missing adapter itself; a tool's pane is keyed by its kind.
#include <functional>
#include <optional>

#include "Shell/SidebarItem.h"

struct DetailRoute {
    enum class Pane { empty, service, global, plannedVLAN, remote, tool };

    Pane pane = Pane::empty;
    std::optional<SidebarItem> item;  // what the pane is made for; none for the empty detail

    // `exists` answers for services, global presets and planned VLANs.
    static DetailRoute of(const std::optional<SidebarItem>& selection,
                          const std::function<bool(const SidebarItem&)>& exists);

    bool operator==(const DetailRoute&) const = default;
};
