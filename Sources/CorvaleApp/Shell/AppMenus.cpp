#include "Shell/AppMenus.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "Shell/AboutPanel.h"
#include "Model/AppModel.h"
#include "Updates/AppUpdater.h"
#include "Feedback/FeedbackView.h"
#include "Ui/MenuText.h"
#include "Shell/ToolsMenu.h"
#include "Platform/TouchIDGate.h"

AppMenus::AppMenus(QMenuBar* bar, AppModel& model, AppUpdater& updater, ToolVisibility& tools, Hooks hooks)
    : QObject(bar), model_(model), updater_(updater), hooks_(std::move(hooks)) {
    if (!hooks_.showAbout) hooks_.showAbout = [] { AboutPanel::show(); };
    if (!hooks_.openUrl) hooks_.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    if (!hooks_.quit) hooks_.quit = [] { QCoreApplication::quit(); };

    // The application menu.
    applicationMenu_ = bar->addMenu(QStringLiteral("Vantrel"));
    about_ = applicationMenu_->addAction(QStringLiteral("About Vantrel"), this, [this] { hooks_.showAbout(); });
    checkForUpdates_ = applicationMenu_->addAction(QStringLiteral("Check for Updates\u2026"), this,
                                                   [this] { updater_.checkForUpdates(); });
    automaticChecks_ = applicationMenu_->addAction(QStringLiteral("Check for Updates Automatically"));
    automaticChecks_->setCheckable(true);
    connect(automaticChecks_, &QAction::toggled, this, [this](bool on) {
        if (updater_.automaticallyChecks() != on) updater_.setAutomaticallyChecks(on);
    });
    applicationMenu_->addSeparator();
    settings_ = applicationMenu_->addAction(QStringLiteral("Settings\u2026"), this, [this] {
        if (hooks_.openSettings) hooks_.openSettings();
    });
    settings_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    applicationMenu_->addSeparator();
    quit_ = applicationMenu_->addAction(QStringLiteral("Quit"), this, [this] { hooks_.quit(); });
    quit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    // File.
    fileMenu_ = bar->addMenu(QStringLiteral("File"));
    addPreset_ = fileMenu_->addAction(QStringLiteral("Add Preset"), this, &AppMenus::addPresetForSelection);
    addPreset_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    newVLAN_ = fileMenu_->addAction(QStringLiteral("New VLAN\u2026"), this, [this] { model_.setShowNewVLAN(true); });
    scanNetwork_ = fileMenu_->addAction(QStringLiteral("Scan Network\u2026"), this, [this] { requestForSelection(true); });
    scanNetwork_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    bridgeCheck_ = fileMenu_->addAction(QStringLiteral("Bridge Check\u2026"), this, [this] { requestForSelection(false); });
    bridgeCheck_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    fileMenu_->addSeparator();
    importPresets_ = fileMenu_->addAction(QStringLiteral("Import Presets\u2026"), this, [this] { model_.importPresets(); });
    exportPresets_ = fileMenu_->addAction(QStringLiteral("Export Presets\u2026"), this, [this] { model_.exportPresets(); });
    fileMenu_->addSeparator();
    forgetPassword_ = fileMenu_->addAction(QStringLiteral("Forget Saved Password"), this,
                                           [this] { model_.forgetSavedPassword(); });
    requireTouchID_ = fileMenu_->addAction(QStringLiteral("Require Touch ID for Saved Password"));
    requireTouchID_->setCheckable(true);
    connect(requireTouchID_, &QAction::toggled, this, [this](bool on) {
        if (model_.requireTouchID() != on) model_.setRequireTouchID(on);
    });

    // View.
    viewMenu_ = bar->addMenu(QStringLiteral("View"));
    refresh_ = viewMenu_->addAction(QStringLiteral("Refresh"), this, [this] { model_.refresh(); });
    refresh_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    pingPanel_ = viewMenu_->addAction(QStringLiteral("Show Ping Panel"), this,
                                      [this] { model_.setShowPing(!model_.showPing()); });
    pingPanel_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    viewMenu_->addSeparator();
    toolsMenu_ = new ToolsMenu(tools, viewMenu_);
    viewMenu_->addMenu(toolsMenu_);

    // Help.
    helpMenu_ = bar->addMenu(QStringLiteral("Help"));
    sendFeedback_ = FeedbackMenuButton::create(helpMenu_, [this] {
        if (hooks_.openFeedback) hooks_.openFeedback();
    });
    helpMenu_->addAction(sendFeedback_);
    helpMenu_->addSeparator();
    visitWebsite_ = helpMenu_->addAction(MenuText::escaped(QStringLiteral("Visit ") + AboutPanel::website().host()), this,
                                         [this] { hooks_.openUrl(AboutPanel::website()); });

    connect(&model_, &AppModel::selectionChanged, this, &AppMenus::update);
    connect(&model_, &AppModel::hasSavedPasswordChanged, this, &AppMenus::update);
    connect(&model_, &AppModel::requireTouchIDChanged, this, &AppMenus::update);
    connect(&model_, &AppModel::showPingChanged, this, &AppMenus::update);
    connect(&updater_, &AppUpdater::canCheckChanged, this, &AppMenus::update);
    connect(&updater_, &AppUpdater::automaticallyChecksChanged, this, &AppMenus::update);
    // Whether Touch ID can be used is asked afresh each time the menu opens.
    connect(fileMenu_, &QMenu::aboutToShow, this, &AppMenus::update);
    update();
}

void AppMenus::update() {
    checkForUpdates_->setEnabled(!(updater_.isEnabled() && !updater_.canCheck()));
    automaticChecks_->setVisible(updater_.isEnabled());
    automaticChecks_->setChecked(updater_.automaticallyChecks());

    const bool serviceSelected = model_.selection() && model_.selection()->kind() == SidebarItem::Kind::service;
    scanNetwork_->setEnabled(serviceSelected);
    bridgeCheck_->setEnabled(serviceSelected);

    forgetPassword_->setEnabled(model_.hasSavedPassword());
    const bool touchID = TouchIDGate::available();
    requireTouchID_->setVisible(touchID);
    requireTouchID_->setEnabled(touchID);
    requireTouchID_->setChecked(model_.requireTouchID());

    pingPanel_->setText(model_.showPing() ? QStringLiteral("Hide Ping Panel") : QStringLiteral("Show Ping Panel"));
}

void AppMenus::addPresetForSelection() {
    auto target = model_.selectedInterfaceKey();
    if (!target) target = model_.defaultService();
    if (!target) return;
    model_.addPreset(*target, true);
}

void AppMenus::requestForSelection(bool scan) {
    const auto& selection = model_.selection();
    if (!selection || selection->kind() != SidebarItem::Kind::service) return;
    const std::string name = *selection->text();
    if (scan)
        model_.setScanRequest(ScanRequest{name, false});
    else
        model_.setBridgeCheck(BridgeCheckRequest{name, false});
}
