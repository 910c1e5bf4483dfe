#include "Presets/GlobalPresetPane.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "Model/AppModel.h"
#include "Model/PresetCommands.h"
#include "Ui/DetailWidgets.h"
#include "Ui/Ui.h"

GlobalPresetPane::GlobalPresetPane(AppModel& model, Uuid id, QWidget* parent)
    : RebuildingPane(parent), m_model(model), m_id(id) {
    for (auto signal : {&AppModel::servicesChanged, &AppModel::presetsChanged, &AppModel::globalsChanged,
                        &AppModel::busyChanged})
        connect(&m_model, signal, this, &GlobalPresetPane::requestRebuild);
    rebuild();
}

void GlobalPresetPane::build(QVBoxLayout* layout) {
    const auto& globals = m_model.globals();
    const auto it = std::find_if(globals.begin(), globals.end(), [&](const GlobalPreset& g) { return g.id == m_id; });
    if (it == globals.end()) return DetailWidgets::addEmpty(layout);
    const GlobalPreset& global = *it;
    DetailWidgets::addHeading(layout, global.name.empty() ? QStringLiteral("Untitled") : QString::fromStdString(global.name));
    const auto members = global.resolve(m_model.presets());
    for (const auto& member : members)
        layout->addWidget(Ui::plainLabel(QString::fromStdString(m_model.displayName(member.service) + "  \u2014  " +
                                                                member.name + " \u00B7 " + member.summary())));
    if (members.empty()) layout->addWidget(Ui::secondaryLabel(QStringLiteral("No interfaces")));
    const Uuid id = global.id;
    AppModel* model = &m_model;
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(DetailWidgets::applyButton(m_model, [model, id] { PresetCommands::applyGlobal(*model, id); },
                                              !members.empty()));
    layout->addLayout(row);
}
