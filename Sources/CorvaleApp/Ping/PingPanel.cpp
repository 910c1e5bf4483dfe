#include "Ping/PingPanel.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "Model/AppModel.h"
#include "Ui/Ui.h"

PingPanel::PingPanel(AppModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Ui::sectionTitle(QStringLiteral("Ping"), this));
    m_targets = new QListWidget(this);  // item views draw names and hosts as plain text
    m_targets->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_targets);

    for (auto signal : {&AppModel::showPingChanged, &AppModel::pingGroupsChanged, &AppModel::activePingGroupChanged})
        connect(&m_model, signal, this, &PingPanel::follow);
    follow();
}

void PingPanel::follow() {
    setVisible(m_model.showPing());
    m_targets->clear();
    const auto& active = m_model.activePingGroup();
    for (const auto& group : m_model.pingGroups()) {
        if (!active || group.id != *active) continue;
        for (const auto& target : group.targets)
            m_targets->addItem(QString::fromStdString(target.name.empty() ? target.host
                                                                          : target.name + "  " + target.host));
    }
}
