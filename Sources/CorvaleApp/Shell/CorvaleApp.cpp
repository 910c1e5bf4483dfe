#include "Shell/CorvaleApp.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include "Updates/AppUpdater.h"
#include "Updates/UpdateDialogs.h"
#include "Feedback/FeedbackView.h"
#include "Shell/MainWindow.h"
#include "Shell/MenuBarMenu.h"
#include "Shell/PasswordPromptDialog.h"
#include "Shell/QtModelUI.h"
#include "Platform/Migration.h"
#include "Scanner/ScanWindow.h"
#include "Shell/SettingsWindow.h"
#include "Shell/ToolVisibility.h"

CorvaleApp::CorvaleApp() : CorvaleApp(Options{}) {}

CorvaleApp::CorvaleApp(Options options) : options_(std::move(options)) {
    // First of all, so that the model starts with the settings carried over.
    Migration::run();

    trayAvailable_ = options_.trayAvailable.value_or(QSystemTrayIcon::isSystemTrayAvailable());
    // Without a tray there is nothing left to reach the application by once its windows are closed.
    QGuiApplication::setQuitOnLastWindowClosed(!trayAvailable_);

    PasswordPrompt::setDefaultProvider([](const PrivilegedTask& task, bool retry) {
        return PasswordPromptDialog::ask(task, retry);
    });
    AppModel::Environment environment = options_.model ? std::move(*options_.model) : AppModel::Environment{};
    if (!environment.ui) environment.ui = std::make_shared<QtModelUI>();
    model_ = std::make_unique<AppModel>(std::move(environment));
    options_.model.reset();
    if (!options_.updater) AppUpdater::setPresenterFactory([] { return std::make_unique<UpdateDialogs>(); });
    updater_ = options_.updater ? options_.updater : &AppUpdater::shared();
    tools_ = options_.tools ? options_.tools : &ToolVisibility::shared();

    MainWindow::Hooks hooks;
    hooks.menus.openFeedback = [this] { openFeedbackWindow(); };
    hooks.menus.openSettings = [this] { openSettingsWindow(); };
    hooks.menus.quit = [this] { quit(); };
    hooks.openScanWindow = [this](const QString& name) { openScanWindow(name); };
    mainWindow_ = new MainWindow(*model_, *updater_, *tools_, std::move(hooks));
    mainWindow_->setWindowIcon(MenuBarMenu::icon());

    MenuBarContent::Hooks trayHooks;
    trayHooks.openMainWindow = [this] { openMainWindow(); };
    trayHooks.quit = [this] { quit(); };
    trayHooks.checkForUpdates = [this] { updater_->checkForUpdates(); };
    menuBarMenu_ = std::make_unique<MenuBarMenu>(*model_, std::move(trayHooks), trayAvailable_);

    if (options_.showMainWindow) mainWindow_->show();
}

CorvaleApp::~CorvaleApp() {
    for (const auto& window : scanWindows_)
        if (window) delete window.data();
    delete settingsWindow_.data();
    delete mainWindow_;
    menuBarMenu_.reset();
    model_.reset();
}

void CorvaleApp::quit() {
    if (options_.quit)
        options_.quit();
    else
        QCoreApplication::quit();  // the normal way out: aboutToQuit handlers run
}

void CorvaleApp::openMainWindow() {
    mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

void CorvaleApp::openSettingsWindow() {
    if (!settingsWindow_) {
        settingsWindow_ = new SettingsWindow(*model_);
        settingsWindow_->setAttribute(Qt::WA_DeleteOnClose);
    }
    settingsWindow_->show();
    settingsWindow_->raise();
    settingsWindow_->activateWindow();
}

void CorvaleApp::openFeedbackWindow() {
    AppModel* model = model_.get();
    FeedbackView::openWindow(
        [model] {
            Feedback::ModelCounts counts;
            counts.interfaces = static_cast<long long>(model->services().size());
            for (const auto& service : model->services())
                if (service.state().hasLink()) ++counts.interfacesConnected;
            counts.presets = static_cast<long long>(model->presets().size());
            counts.globalPresets = static_cast<long long>(model->globals().size());
            counts.consoleDevices = static_cast<long long>(model->consoleDevices().size());
            return counts;
        },
        *tools_);
}

ScanWindow* CorvaleApp::openScanWindow(const QString& serviceName) {
    QPointer<ScanWindow>& slot = scanWindows_[serviceName];
    if (!slot) {
        slot = new ScanWindow(serviceName);
        slot->setAttribute(Qt::WA_DeleteOnClose);
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

SettingsWindow* CorvaleApp::settingsWindow() const { return settingsWindow_; }

QList<ScanWindow*> CorvaleApp::scanWindows() const {
    QList<ScanWindow*> open;
    for (const auto& window : scanWindows_)
        if (window) open << window.data();
    return open;
}

void CorvaleApp::saveScreenshot(const QString& path, QPoint menuPosition, std::function<void(bool)> done) {
    openMainWindow();
    menuBarMenu_->menu()->popup(menuPosition);
    // Two turns later the menu and the window have been painted.
    QTimer::singleShot(600, this, [path, done = std::move(done)] {
        QScreen* screen = QGuiApplication::primaryScreen();
        const bool saved = screen && screen->grabWindow(0).save(path, "PNG");
        if (done) done(saved);
    });
}

int CorvaleApp::run(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
    QApplication::setWindowIcon(MenuBarMenu::icon());

    QString screenshot;
    for (const QString& argument : QCoreApplication::arguments())
        if (argument.startsWith(QStringLiteral("--screenshot="))) screenshot = argument.mid(13);

    CorvaleApp shell;
    if (!screenshot.isEmpty()) {
        // Once the first reading of the network state is shown.
        auto take = [&shell, screenshot] {
            QTimer::singleShot(400, &shell, [&shell, screenshot] {
                const QRect frame = shell.mainWindow()->frameGeometry();
                shell.saveScreenshot(screenshot, QPoint(frame.right() + 16, frame.top() + 8), [](bool saved) {
                    QCoreApplication::exit(saved ? 0 : 1);
                });
            });
        };
        if (shell.model().refreshing())
            connect(&shell.model(), &AppModel::refreshed, &shell, take, Qt::SingleShotConnection);
        else
            take();
    }
    return app.exec();
}
