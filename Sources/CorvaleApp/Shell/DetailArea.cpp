#include "Shell/DetailArea.h"

#include <algorithm>

#include "Model/AppModel.h"

DetailArea::DetailArea(AppModel& model, PaneRegistry registry, QWidget* parent)
    : QStackedWidget(parent), m_model(model), m_registry(std::move(registry)) {
    for (auto signal : {&AppModel::selectionChanged, &AppModel::servicesChanged, &AppModel::globalsChanged,
                        &AppModel::plannedVLANsChanged})
        connect(&m_model, signal, this, &DetailArea::follow);
    follow();
}

void DetailArea::follow() {
    const DetailRoute route = DetailRoute::of(m_model.selection(), [this](const SidebarItem& item) {
        switch (item.kind()) {
        case SidebarItem::Kind::service: return m_model.service(*item.text()).has_value();
        case SidebarItem::Kind::global: {
            const auto& globals = m_model.globals();
            return std::any_of(globals.begin(), globals.end(), [&](const auto& g) { return g.id == *item.identifier(); });
        }
        case SidebarItem::Kind::plannedVLAN: {
            const auto& plans = m_model.plannedVLANs();
            return std::any_of(plans.begin(), plans.end(), [&](const auto& p) { return p.id == *item.identifier(); });
        }
        default: return true;
        }
    });
    if (m_route && *m_route == route) return;
    m_route = route;
    QWidget* old = m_pane;
    m_pane = m_registry.make(m_model, route.item);
    addWidget(m_pane);
    setCurrentWidget(m_pane);
    if (old) {
        removeWidget(old);
        old->deleteLater();
    }
}
