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

    QMenu* applicationMenu() const { return m_applicationMenu; }
    QMenu* fileMenu() const { return m_fileMenu; }
    QMenu* viewMenu() const { return m_viewMenu; }
    QMenu* helpMenu() const { return m_helpMenu; }
    ToolsMenu* toolsMenu() const { return m_toolsMenu; }

    QAction* about() const { return m_about; }
    QAction* checkForUpdates() const { return m_checkForUpdates; }
    QAction* automaticChecks() const { return m_automaticChecks; }
    QAction* settings() const { return m_settings; }
    QAction* quit() const { return m_quit; }
    QAction* addPreset() const { return m_addPreset; }
    QAction* newVLAN() const { return m_newVLAN; }
    QAction* scanNetwork() const { return m_scanNetwork; }
    QAction* bridgeCheck() const { return m_bridgeCheck; }
    QAction* importPresets() const { return m_importPresets; }
    QAction* exportPresets() const { return m_exportPresets; }
    QAction* forgetPassword() const { return m_forgetPassword; }
    QAction* requireTouchID() const { return m_requireTouchID; }
    QAction* refresh() const { return m_refresh; }
    QAction* pingPanel() const { return m_pingPanel; }
    QAction* sendFeedback() const { return m_sendFeedback; }
    QAction* visitWebsite() const { return m_visitWebsite; }

    // Re-reads every enabled, present, checked state and changing title.
    void refreshState();

private:
    void addPresetForSelection();
    void requestForSelection(bool scan);

    AppModel& m_model;
    AppUpdater& m_updater;
    Hooks m_hooks;

    QMenu* m_applicationMenu = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    ToolsMenu* m_toolsMenu = nullptr;

    QAction* m_about = nullptr;
    QAction* m_checkForUpdates = nullptr;
    QAction* m_automaticChecks = nullptr;
    QAction* m_settings = nullptr;
    QAction* m_quit = nullptr;
    QAction* m_addPreset = nullptr;
    QAction* m_newVLAN = nullptr;
    QAction* m_scanNetwork = nullptr;
    QAction* m_bridgeCheck = nullptr;
    QAction* m_importPresets = nullptr;
    QAction* m_exportPresets = nullptr;
    QAction* m_forgetPassword = nullptr;
    QAction* m_requireTouchID = nullptr;
    QAction* m_refresh = nullptr;
    QAction* m_pingPanel = nullptr;
    QAction* m_sendFeedback = nullptr;
    QAction* m_visitWebsite = nullptr;
};
