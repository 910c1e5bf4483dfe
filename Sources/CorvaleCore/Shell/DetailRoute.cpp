#include "Shell/DetailRoute.h"

DetailRoute DetailRoute::of(const std::optional<SidebarItem>& selection,
                            const std::function<bool(const SidebarItem&)>& exists) {
    if (!selection) return {};
    Pane pane = Pane::tool;
    switch (selection->kind()) {
    case SidebarItem::Kind::service: pane = Pane::service; break;
    case SidebarItem::Kind::global: pane = Pane::global; break;
    case SidebarItem::Kind::plannedVLAN: pane = Pane::plannedVLAN; break;
    case SidebarItem::Kind::remote: return {Pane::remote, selection};
    default: return {Pane::tool, selection};
    }
    if (!exists || !exists(*selection)) return {};
    return {pane, selection};
}
