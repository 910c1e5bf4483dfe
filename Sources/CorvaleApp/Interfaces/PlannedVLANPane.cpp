#include "Interfaces/PlannedVLANPane.h"

#include <algorithm>

#include "Model/AppModel.h"
#include "Ui/DetailWidgets.h"

PlannedVLANPane::PlannedVLANPane(AppModel& model, Uuid id, QWidget* parent)
    : RebuildingPane(parent), m_model(model), m_id(id) {
    connect(&m_model, &AppModel::plannedVLANsChanged, this, &PlannedVLANPane::requestRebuild);
    rebuild();
}

void PlannedVLANPane::build(QVBoxLayout* layout) {
    const auto& plans = m_model.plannedVLANs();
    const auto it = std::find_if(plans.begin(), plans.end(), [&](const PlannedVLAN& p) { return p.id == m_id; });
    if (it == plans.end()) return DetailWidgets::addEmpty(layout);
    DetailWidgets::addHeading(layout, it->name.empty() ? QStringLiteral("Planned VLAN") : QString::fromStdString(it->name));
}
