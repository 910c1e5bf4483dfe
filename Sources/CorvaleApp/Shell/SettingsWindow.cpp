#include "Shell/SettingsWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "Model/AppModel.h"
#include "Platform/TouchIDGate.h"
#include "Relay/WindowsRelayService.h"

SettingsWindow::SettingsWindow(AppModel& model, QWidget* parent) : QDialog(parent), m_model(model) {
    setWindowTitle(QStringLiteral("Settings"));
    auto* layout = new QVBoxLayout(this);
    m_touchID = new QCheckBox(QStringLiteral("Require Touch ID for Saved Password"), this);
    connect(m_touchID, &QCheckBox::toggled, this, [this](bool on) {
        if (m_model.requireTouchID() != on) m_model.setRequireTouchID(on);
    });
    layout->addWidget(m_touchID);

    auto* heading = new QLabel(QStringLiteral("Windows PCs"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    m_pcs = new QListWidget(this);  // item views draw names as plain text
    m_pcs->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_pcs);
    resize(420, 300);

    connect(&m_model, &AppModel::requireTouchIDChanged, this, &SettingsWindow::refreshState);
    connect(m_model.windowsRelay(), &WindowsRelayService::relaysChanged, this, &SettingsWindow::refreshState);
    refreshState();
}

void SettingsWindow::showEvent(QShowEvent* event) {
    refreshState();  // whether Touch ID can be used is asked each time the window comes up
    QDialog::showEvent(event);
}

void SettingsWindow::refreshState() {
    m_touchID->setVisible(TouchIDGate::available());
    m_touchID->setChecked(m_model.requireTouchID());
    m_pcs->clear();
    for (const auto& relay : m_model.windowsRelay()->relays()) m_pcs->addItem(relay.name);
}
