#include "Relay/RemoteAdapterPane.h"

#include "Model/AppModel.h"
#include "Ui/DetailWidgets.h"
#include "Ui/InlinePresetSection.h"

RemoteAdapterPane::RemoteAdapterPane(AppModel& model, std::string key, QWidget* parent)
    : RebuildingPane(parent), m_model(model), m_key(std::move(key)) {
    for (auto signal : {&AppModel::presetsChanged, &AppModel::busyChanged})
        connect(&m_model, signal, this, &RemoteAdapterPane::requestRebuild);
    rebuild();
}

void RemoteAdapterPane::build(QVBoxLayout* layout) {
    DetailWidgets::addHeading(layout, QString::fromStdString(m_model.displayName(m_key)));
    InlinePresetSection::add(layout, m_model, m_key);
}
