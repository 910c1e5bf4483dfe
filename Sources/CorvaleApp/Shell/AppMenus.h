#pragma once
// The commands of the main window's menu bar: the application menu (About, updates, settings, quit),
// File (presets, VLANs, scans and bridge checks, import and export, the saved password), View (refresh,
// the ping panel, the sidebar's tools) and Help (feedback, the web site). Enabled and present states
// follow the model and the update wrapper as they change, so keyboard shortcuts obey them too.
#include <QObject>
#include <QUrl>

#include <functional>

class AppModel;
class AppUpdater;
class QAction;
class QMenu;
class QMenuBar;
class ToolVisibility;
class ToolsMenu;

class AppMenus : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> openFeedback;
        std::function<void()> openSettings;
        std::function<void()> showAbout;             // default: the About panel
        std::function<void(const QUrl&)> openUrl;    // default: the desktop's browser
        std::function<void()> quit;                  // default: the application's normal quit
    };

    // Fills `bar` with the four menus.
    AppMenus(QMenuBar* bar, AppModel& model, AppUpdater& updater, ToolVisibility& tools, Hooks hooks);

    QMenu* applicationMenu() const { return applicationMenu_; }
    QMenu* fileMenu() const { return fileMenu_; }
    QMenu* viewMenu() const { return viewMenu_; }
    QMenu* helpMenu() const { return helpMenu_; }
    ToolsMenu* toolsMenu() const { return toolsMenu_; }

    QAction* about() const { return about_; }
    QAction* checkForUpdates() const { return checkForUpdates_; }
    QAction* automaticChecks() const { return automaticChecks_; }
    QAction* settings() const { return settings_; }
    QAction* quit() const { return quit_; }
    QAction* addPreset() const { return addPreset_; }
    QAction* newVLAN() const { return newVLAN_; }
    QAction* scanNetwork() const { return scanNetwork_; }
    QAction* bridgeCheck() const { return bridgeCheck_; }
    QAction* importPresets() const { return importPresets_; }
    QAction* exportPresets() const { return exportPresets_; }
    QAction* forgetPassword() const { return forgetPassword_; }
    QAction* requireTouchID() const { return requireTouchID_; }
    QAction* refresh() const { return refresh_; }
    QAction* pingPanel() const { return pingPanel_; }
    QAction* sendFeedback() const { return sendFeedback_; }
    QAction* visitWebsite() const { return visitWebsite_; }

    // Re-reads every enabled, present, checked state and changing title.
    void update();

private:
    void addPresetForSelection();
    void requestForSelection(bool scan);

    AppModel& model_;
    AppUpdater& updater_;
    Hooks hooks_;

    QMenu* applicationMenu_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    ToolsMenu* toolsMenu_ = nullptr;

    QAction* about_ = nullptr;
    QAction* checkForUpdates_ = nullptr;
    QAction* automaticChecks_ = nullptr;
    QAction* settings_ = nullptr;
    QAction* quit_ = nullptr;
    QAction* addPreset_ = nullptr;
    QAction* newVLAN_ = nullptr;
    QAction* scanNetwork_ = nullptr;
    QAction* bridgeCheck_ = nullptr;
    QAction* importPresets_ = nullptr;
    QAction* exportPresets_ = nullptr;
    QAction* forgetPassword_ = nullptr;
    QAction* requireTouchID_ = nullptr;
    QAction* refresh_ = nullptr;
    QAction* pingPanel_ = nullptr;
    QAction* sendFeedback_ = nullptr;
    QAction* visitWebsite_ = nullptr;
};
