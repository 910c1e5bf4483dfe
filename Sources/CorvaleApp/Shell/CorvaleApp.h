#pragma once
// The application entry. Constructing it carries the former product's settings over (once, before
// anything reads them), then makes the one model, takes the shared update wrapper, and sets up the
// windows: the main window (open at launch), the settings and feedback windows and the scan windows
// (opened when asked), and the menu-bar menu in the tray.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "Model/AppModel.h"

class AppUpdater;
class MainWindow;
class MenuBarMenu;
class QApplication;
class QTimer;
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
        std::function<bool()> trayAvailable;         // none: ask the desktop (each time: a tray can go away)
        // How often the tray is asked after while it is all that shows the application.
        std::chrono::milliseconds trayCheckInterval{3000};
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
    // Whether our icon is in a tray now: put there at start, and the tray still there (its panel may have gone
    // since, and one that came later holds no icon of ours).
    bool trayAvailable() const;
    // Whether the tray is being looked after: only while it is all that shows the application (the main window
    // hidden for it, no other window of its own shown), for a tray that goes tells nobody.
    bool watchingTray() const;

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Quits once readyToQuit() lets it; false when the user chose to stay.
    bool quit();
    // Ends the run: a change still running ends with its tool, then the event loop.
    void leave();
    // Whether closing the main window now would leave nothing to reach the application by.
    bool closingQuits() const;
    // A window of the application's own: a top-level one, not a menu or a tooltip.
    static bool ownWindow(const QWidget* widget);
    // Whether a window of the application's own other than `except` is open.
    static bool windowOpenBesides(const QWidget* except);
    // After one of its windows has gone: with no window left and no tray to reach it by, quit (asking first
    // as Quit does); staying brings the main window back.
    void windowGone();
    // While the tray is watched: once it has gone, the main window comes back, as nothing else could show it.
    void checkTray();

    Options m_options;
    bool m_quitting = false;
    bool m_askingToQuit = false;  // a window's going has asked, and the question is still open
    std::unique_ptr<AppModel> m_model;
    AppUpdater* m_updater = nullptr;
    ToolVisibility* m_tools = nullptr;
    MainWindow* m_mainWindow = nullptr;
    std::unique_ptr<MenuBarMenu> m_menuBarMenu;
    QPointer<SettingsWindow> m_settingsWindow;
    QHash<QString, QPointer<ScanWindow>> m_scanWindows;
    ModelScanSwitches* m_scanSwitches = nullptr;
    QTimer* m_trayWatch = nullptr;
};
