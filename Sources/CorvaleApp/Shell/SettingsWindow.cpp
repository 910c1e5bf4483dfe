#include "Shell/SettingsWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "Model/AppModel.h"
#include "Platform/TouchIDGate.h"
#include "Relay/WindowsRelayService.h"

SettingsWindow::SettingsWindow(AppModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    setWindowTitle(QStringLiteral("Settings"));
    auto* layout = new QVBoxLayout(this);
    touchID_ = new QCheckBox(QStringLiteral("Require Touch ID for Saved Password"), this);
    connect(touchID_, &QCheckBox::toggled, this, [this](bool on) {
        if (model_.requireTouchID() != on) model_.setRequireTouchID(on);
    });
    layout->addWidget(touchID_);

    auto* heading = new QLabel(QStringLiteral("Windows PCs"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    pcs_ = new QListWidget(this);  // item views draw names as plain text
    pcs_->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(pcs_);
    resize(420, 300);

    connect(&model_, &AppModel::requireTouchIDChanged, this, &SettingsWindow::update);
    connect(model_.windowsRelay(), &WindowsRelayService::relaysChanged, this, &SettingsWindow::update);
    update();
}

void SettingsWindow::showEvent(QShowEvent* event) {
    update();  // whether Touch ID can be used is asked each time the window comes up
    QDialog::showEvent(event);
}

void SettingsWindow::update() {
    touchID_->setVisible(TouchIDGate::available());
    touchID_->setChecked(model_.requireTouchID());
    pcs_->clear();
    for (const auto& relay : model_.windowsRelay()->relays()) pcs_->addItem(relay.name);
}
