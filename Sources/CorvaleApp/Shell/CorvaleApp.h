#pragma once
// The application entry. Constructing it carries the former product's settings over (once, before
// anything reads them), then makes the one model, takes the shared update wrapper, and sets up the
// windows: the main window (open at launch), the settings and feedback windows and the scan windows
// (opened when asked), and the menu-bar menu in the tray.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "Model/AppModel.h"

class AppUpdater;
class MainWindow;
class MenuBarMenu;
class QApplication;
class ModelScanSwitches;
class ScanNetwork;
class ScanWindow;
class SettingsWindow;
class ToolVisibility;

class CorvaleApp : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::optional<AppModel::Environment> model;  // none: the application's own
        AppUpdater* updater = nullptr;               // none: AppUpdater::shared()
        ToolVisibility* tools = nullptr;             // none: ToolVisibility::shared()
        std::optional<bool> trayAvailable;           // none: ask the desktop
        std::function<void()> quit;                  // none: the application's normal quit
        bool showMainWindow = true;
        // The scan windows' network; none: this computer's (its sockets, the ARP tool and the ping tool).
        std::function<std::shared_ptr<ScanNetwork>()> scanNetwork;
    };

    CorvaleApp();
    explicit CorvaleApp(Options options);
    ~CorvaleApp() override;

    // main(): builds the application and runs the event loop. The hidden option "--screenshot=FILE"
    // saves a picture of the screen with the main window and the menu-bar menu open, then quits.
    static int run(QApplication& app);

    AppModel& model() const { return *m_model; }
    AppUpdater& updater() const { return *m_updater; }
    MainWindow* mainWindow() const { return m_mainWindow; }
    MenuBarMenu& menuBarMenu() const { return *m_menuBarMenu; }
    bool trayAvailable() const { return m_trayAvailable; }

    // Shows the one main window and brings it to the front, ignoring other applications.
    void openMainWindow();
    void openSettingsWindow();
    void openFeedbackWindow();
    // One window per service name: opening it again for a name whose window is open raises that window.
    ScanWindow* openScanWindow(const QString& serviceName);
    QList<ScanWindow*> scanWindows() const;
    SettingsWindow* settingsWindow() const;
    // The scanner's single pings: the pinger's tool, bound to the scanned interface.
    static std::optional<double> scanPing(const std::string& ip, int waitMs, const std::string& device);

    // Pops the menu-bar menu up at `position` and saves a picture of the whole screen once it is drawn.
    void saveScreenshot(const QString& path, QPoint menuPosition, std::function<void(bool)> done);

    // The system ends the program (a termination signal): what is unsaved is written, and it quits the
    // normal way without asking.
    void terminate();

private:
    // Quits once readyToQuit() lets it; false when the user chose to stay.
    bool quit();
    // Ends the run: a change still running ends with its tool, then the event loop.
    void leave();
    // Whether closing the main window now would leave nothing to reach the application by.
    bool closingQuits() const;

    Options m_options;
    bool m_trayAvailable = false;
    bool m_quitting = false;
    std::unique_ptr<AppModel> m_model;
    AppUpdater* m_updater = nullptr;
    ToolVisibility* m_tools = nullptr;
    MainWindow* m_mainWindow = nullptr;
    std::unique_ptr<MenuBarMenu> m_menuBarMenu;
    QPointer<SettingsWindow> m_settingsWindow;
    QHash<QString, QPointer<ScanWindow>> m_scanWindows;
    ModelScanSwitches* m_scanSwitches = nullptr;
};
