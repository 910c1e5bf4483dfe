#include "Shell/AppMenus.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "Shell/AboutPanel.h"
#include "Model/AppModel.h"
#include "Updates/AppUpdater.h"
#include "Feedback/FeedbackView.h"
#include "Ui/MenuText.h"
#include "Ui/Ui.h"
#include "Shell/ToolsMenu.h"
#include "Platform/TouchIDGate.h"

AppMenus::AppMenus(QMenuBar* bar, AppModel& model, AppUpdater& updater, ToolVisibility& tools, Hooks hooks)
    : QObject(bar), m_model(model), m_updater(updater), m_hooks(std::move(hooks)) {
    if (!m_hooks.showAbout) m_hooks.showAbout = [] { AboutPanel::show(); };
    if (!m_hooks.openUrl) m_hooks.openUrl = [bar](const QUrl& url) { Ui::openAddress(url, bar->window()); };
    connect(&m_updater, &AppUpdater::addressNotOpened, this, [bar](const QUrl& url) { Ui::addressNotOpened(url, bar->window()); });
    if (!m_hooks.quit) m_hooks.quit = [] { QCoreApplication::quit(); };

    // The application menu.
    m_applicationMenu = bar->addMenu(QStringLiteral("Vantrel"));
    m_about = m_applicationMenu->addAction(QStringLiteral("About Vantrel"), this, [this] { m_hooks.showAbout(); });
    m_checkForUpdates = m_applicationMenu->addAction(QStringLiteral("Check for Updates\u2026"), this,
                                                   [this] { m_updater.checkForUpdates(); });
    m_automaticChecks = m_applicationMenu->addAction(QStringLiteral("Check for Updates Automatically"));
    m_automaticChecks->setCheckable(true);
    connect(m_automaticChecks, &QAction::toggled, this, [this](bool on) {
        if (m_updater.automaticallyChecks() != on) m_updater.setAutomaticallyChecks(on);
    });
    m_applicationMenu->addSeparator();
    m_settings = m_applicationMenu->addAction(QStringLiteral("Settings\u2026"), this, [this] {
        if (m_hooks.openSettings) m_hooks.openSettings();
    });
    m_settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    m_applicationMenu->addSeparator();
    m_quit = m_applicationMenu->addAction(QStringLiteral("Quit"), this, [this] { m_hooks.quit(); });
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    // File.
    m_fileMenu = bar->addMenu(QStringLiteral("File"));
    m_addPreset = m_fileMenu->addAction(QStringLiteral("Add Preset"), this, &AppMenus::addPresetForSelection);
    m_addPreset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    m_newVLAN = m_fileMenu->addAction(QStringLiteral("New VLAN\u2026"), this, [this] { m_model.setShowNewVLAN(true); });
    m_scanNetwork = m_fileMenu->addAction(QStringLiteral("Scan Network\u2026"), this, [this] { requestForSelection(true); });
    m_scanNetwork->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    m_bridgeCheck = m_fileMenu->addAction(QStringLiteral("Bridge Check\u2026"), this, [this] { requestForSelection(false); });
    m_bridgeCheck->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    m_fileMenu->addSeparator();
    m_importPresets = m_fileMenu->addAction(QStringLiteral("Import Presets\u2026"), this, [this] { m_model.importPresets(); });
    m_exportPresets = m_fileMenu->addAction(QStringLiteral("Export Presets\u2026"), this, [this] { m_model.exportPresets(); });
    m_fileMenu->addSeparator();
    m_forgetPassword = m_fileMenu->addAction(QStringLiteral("Forget Saved Password"), this,
                                           [this] { m_model.forgetSavedPassword(); });
    m_requireTouchID = m_fileMenu->addAction(QStringLiteral("Require Touch ID for Saved Password"));
    m_requireTouchID->setCheckable(true);
    connect(m_requireTouchID, &QAction::toggled, this, [this](bool on) {
        if (m_model.requireTouchID() != on) m_model.setRequireTouchID(on);
    });

    // View.
    m_viewMenu = bar->addMenu(QStringLiteral("View"));
    m_refresh = m_viewMenu->addAction(QStringLiteral("Refresh"), this, [this] { m_model.refresh(); });
    m_refresh->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_pingPanel = m_viewMenu->addAction(QStringLiteral("Show Ping Panel"), this,
                                      [this] { m_model.setShowPing(!m_model.showPing()); });
    m_pingPanel->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    m_viewMenu->addSeparator();
    m_toolsMenu = new ToolsMenu(tools, m_viewMenu);
    m_viewMenu->addMenu(m_toolsMenu);

    // Help.
    m_helpMenu = bar->addMenu(QStringLiteral("Help"));
    m_sendFeedback = FeedbackMenuButton::create(m_helpMenu, [this] {
        if (m_hooks.openFeedback) m_hooks.openFeedback();
    });
    m_helpMenu->addAction(m_sendFeedback);
    m_helpMenu->addSeparator();
    m_visitWebsite = m_helpMenu->addAction(MenuText::escaped(QStringLiteral("Visit ") + AboutPanel::website().host()), this,
                                         [this] { m_hooks.openUrl(AboutPanel::website()); });

    connect(&m_model, &AppModel::selectionChanged, this, &AppMenus::refreshState);
    connect(&m_model, &AppModel::hasSavedPasswordChanged, this, &AppMenus::refreshState);
    connect(&m_model, &AppModel::requireTouchIDChanged, this, &AppMenus::refreshState);
    connect(&m_model, &AppModel::showPingChanged, this, &AppMenus::refreshState);
    connect(&m_updater, &AppUpdater::canCheckChanged, this, &AppMenus::refreshState);
    connect(&m_updater, &AppUpdater::automaticallyChecksChanged, this, &AppMenus::refreshState);
    // Whether Touch ID can be used is asked afresh each time the menu opens.
    connect(m_fileMenu, &QMenu::aboutToShow, this, &AppMenus::refreshState);
    refreshState();
}

void AppMenus::refreshState() {
    m_checkForUpdates->setEnabled(!(m_updater.isEnabled() && !m_updater.canCheck()));
    m_automaticChecks->setVisible(m_updater.isEnabled());
    m_automaticChecks->setChecked(m_updater.automaticallyChecks());

    const bool serviceSelected = m_model.selection() && m_model.selection()->kind() == SidebarItem::Kind::service;
    m_scanNetwork->setEnabled(serviceSelected);
    m_bridgeCheck->setEnabled(serviceSelected);

    m_forgetPassword->setEnabled(m_model.hasSavedPassword());
    const bool touchID = TouchIDGate::available();
    m_requireTouchID->setVisible(touchID);
    m_requireTouchID->setEnabled(touchID);
    m_requireTouchID->setChecked(m_model.requireTouchID());

    m_pingPanel->setText(m_model.showPing() ? QStringLiteral("Hide Ping Panel") : QStringLiteral("Show Ping Panel"));
}

void AppMenus::addPresetForSelection() {
    auto target = m_model.selectedInterfaceKey();
    if (!target) target = m_model.defaultService();
    if (!target) return;
    m_model.addPreset(*target, true);
}

void AppMenus::requestForSelection(bool scan) {
    const auto& selection = m_model.selection();
    if (!selection || selection->kind() != SidebarItem::Kind::service) return;
    const std::string name = *selection->text();
    if (scan)
        m_model.setScanRequest(ScanRequest{name, false});
    else
        m_model.setBridgeCheck(BridgeCheckRequest{name, false});
}
