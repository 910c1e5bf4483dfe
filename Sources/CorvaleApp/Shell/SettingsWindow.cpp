#include "Shell/SettingsWindow.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Model/AppModel.h"
#include "Platform/TouchIDGate.h"
#include "Relay/WindowsPCsSettings.h"

SettingsWindow::SettingsWindow(AppModel& model, QWidget* parent) : QDialog(parent), m_model(model) {
    setWindowTitle(QStringLiteral("Settings"));
    auto* layout = new QVBoxLayout(this);
    m_touchID = new QCheckBox(QStringLiteral("Require Touch ID for Saved Password"), this);
    connect(m_touchID, &QCheckBox::toggled, this, [this](bool on) {
        if (m_model.requireTouchID() != on) m_model.setRequireTouchID(on);
    });
    layout->addWidget(m_touchID);

    m_tabs = new QTabWidget(this);
    m_pcs = new WindowsPCsSettings(m_model, *m_model.windowsRelay());
    m_tabs->addTab(m_pcs, QIcon::fromTheme(QStringLiteral("computer")), QStringLiteral("Windows PCs"));
    layout->addWidget(m_tabs);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(&m_model, &AppModel::requireTouchIDChanged, this, &SettingsWindow::refreshState);
    refreshState();
}

void SettingsWindow::showEvent(QShowEvent* event) {
    refreshState();  // whether Touch ID can be used is asked each time the window comes up
    QDialog::showEvent(event);
}

void SettingsWindow::refreshState() {
    m_touchID->setVisible(TouchIDGate::available());
    m_touchID->setChecked(m_model.requireTouchID());
}
