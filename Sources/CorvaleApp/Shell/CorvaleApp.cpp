#include "Shell/CorvaleApp.h"

#include <QApplication>
#include <QUrl>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include "Console/ConsoleTemplates.h"
#include "Updates/AppUpdater.h"
#include "Updates/UpdateDialogs.h"
#include "Feedback/FeedbackView.h"
#include "Shell/MainWindow.h"
#include "Shell/MenuBarMenu.h"
#include "Shell/PasswordPromptDialog.h"
#include "Shell/QtModelUI.h"
#include "Platform/KeychainQueue.h"
#include "Platform/Defaults.h"
#include "Platform/Migration.h"
#include "Platform/SingleInstance.h"
#include "Platform/TerminationSignal.h"
#include "Ping/PingMonitor.h"
#include "Platform/VendorTable.h"
#include "Scanner/ScanWindow.h"
#include "Scanner/SystemScanClock.h"
#include "Scanner/SystemScanNetwork.h"
#include "Shell/ModelScanSwitches.h"
#include "Shell/SettingsWindow.h"
#include "Shell/ShureScanProbe.h"
#include "Platform/ToolVisibility.h"
#include "Ui/Ui.h"
#include "Ui/WheelGuard.h"

CorvaleApp::CorvaleApp() : CorvaleApp(Options{}) {}

CorvaleApp::CorvaleApp(Options options) : m_options(std::move(options)) {
    // First of all, so that the model starts with the settings carried over.
    Migration::run();
    // Before any window is built: the wheel scrolls panes over every control of the application, and
    // changes a control only once the user has chosen it. It goes with the application object.
    new WheelGuard(this);

    // Without a tray there is nothing left to reach the application by once its windows are closed, so
    // closing the last one quits; through quit(), which first asks when something could not be saved. The
    // tray is asked about when a window goes, not only at start: its panel may have gone away since. Each
    // window's going is watched here, for Qt tells of the last one only inside its own event loop; of a tray
    // that goes it tells nothing at all, so while the tray is all that shows the application it is asked after
    // now and then (and only then).
    m_trayWatch = new QTimer(this);
    m_trayWatch->setInterval(m_options.trayCheckInterval);
    connect(m_trayWatch, &QTimer::timeout, this, &CorvaleApp::checkTray);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(this);

    PasswordPrompt::setDefaultProvider([](const PrivilegedTask& task, bool retry) {
        return PasswordPromptDialog::ask(task, retry);
    });
    AppModel::Environment environment = m_options.model ? std::move(*m_options.model) : AppModel::Environment{};
    if (!environment.ui) environment.ui = std::make_shared<QtModelUI>();
    m_model = std::make_unique<AppModel>(std::move(environment));
    m_options.model.reset();
    if (!m_options.updater) AppUpdater::setPresenterFactory([] { return std::make_unique<UpdateDialogs>(); });
    m_updater = m_options.updater ? m_options.updater : &AppUpdater::shared();
    m_tools = m_options.tools ? m_options.tools : &ToolVisibility::shared();

    MainWindow::Hooks hooks;
    hooks.menus.openFeedback = [this] { openFeedbackWindow(); };
    hooks.menus.openSettings = [this] { openSettingsWindow(); };
    hooks.menus.quit = [this] { quit(); };
    hooks.openScanWindow = [this](const QString& name) { openScanWindow(name); };
    hooks.mayClose = [this] { return !closingQuits() || quit(); };
    m_mainWindow = new MainWindow(*m_model, *m_updater, *m_tools, std::move(hooks));
    m_mainWindow->setWindowIcon(MenuBarMenu::icon());

    MenuBarContent::Hooks trayHooks;
    trayHooks.openMainWindow = [this] { openMainWindow(); };
    trayHooks.quit = [this] { quit(); };
    trayHooks.checkForUpdates = [this] { m_updater->checkForUpdates(); };
    const bool tray = m_options.trayAvailable ? m_options.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
    m_menuBarMenu = std::make_unique<MenuBarMenu>(*m_model, std::move(trayHooks), tray);

    if (m_options.showMainWindow) m_mainWindow->show();

    // The template catalogue is read now, so that a damaged one is reported at start rather than when the
    // user first adds a console device; the rest of the program runs without templates.
    if (const auto& error = ConsoleTemplates::loadError()) {
        qWarning("%s", qPrintable(*error));
        auto* box = Ui::messageBox(QMessageBox::Warning, QStringLiteral("The device templates could not be loaded."),
                                   *error, m_mainWindow);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    }
}

CorvaleApp::~CorvaleApp() {
    qApp->removeEventFilter(this);
    for (const auto& window : m_scanWindows)
        if (window) delete window.data();
    delete m_settingsWindow.data();
    delete m_mainWindow;
    m_menuBarMenu.reset();
    m_model.reset();
    // The settings the windows kept as they went (their frames) reach the file too.
    Defaults::flush();
    // A password still being stored gets a moment; one held up by a keyring window that nobody answers
    // is given up, so that quitting never hangs.
    KeychainQueue::finish(std::chrono::seconds(2));
}

bool CorvaleApp::quit() {
    if (!m_model->readyToQuit()) return false;
    leave();
    return true;
}

void CorvaleApp::terminate() {
    if (m_quitting) return;
    // Nobody is there to answer a question: what cannot be written now is lost either way.
    m_model->saveEverything();
    leave();
}

void CorvaleApp::leave() {
    m_quitting = true;
    // A change still running is ended with its tool; the alert it would bring is not shown.
    m_model->cancelRunningChange();
    if (m_options.quit)
        m_options.quit();
    else
        QCoreApplication::quit();  // the normal way out: aboutToQuit handlers run
}

bool CorvaleApp::trayAvailable() const {
    if (!m_menuBarMenu || !m_menuBarMenu->trayIcon()) return false;
    return m_options.trayAvailable ? m_options.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

bool CorvaleApp::watchingTray() const { return m_trayWatch->isActive(); }

bool CorvaleApp::ownWindow(const QWidget* widget) {
    return widget->isWindow() && !widget->parentWidget() && widget->windowType() != Qt::Popup &&
           widget->windowType() != Qt::ToolTip;
}

bool CorvaleApp::windowOpenBesides(const QWidget* except) {
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window != except && window->isVisible() && ownWindow(window)) return true;
    return false;
}

bool CorvaleApp::closingQuits() const {
    if (m_quitting || trayAvailable()) return false;
    // Another window of its own stays open (a scan window, the settings): the application is still there.
    return !windowOpenBesides(m_mainWindow);
}

void CorvaleApp::windowGone() {
    if (m_quitting || m_askingToQuit || windowOpenBesides(nullptr)) return;
    if (trayAvailable()) {
        m_trayWatch->start();
        return;
    }
    // The question's own box going away must not ask it again.
    m_askingToQuit = true;
    const bool quitting = quit();
    m_askingToQuit = false;
    if (!quitting) openMainWindow();
}

void CorvaleApp::checkTray() {
    if (m_quitting || windowOpenBesides(nullptr)) {
        m_trayWatch->stop();
        return;
    }
    if (trayAvailable()) return;
    m_trayWatch->stop();
    openMainWindow();
}

bool CorvaleApp::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if ((type != QEvent::Hide && type != QEvent::Show) || !watched->isWidgetType()) return false;
    const auto* widget = static_cast<QWidget*>(watched);
    if (!ownWindow(widget)) return false;
    // A window of its own shown: the application is in sight again, and the tray need not be watched.
    if (type == QEvent::Show) m_trayWatch->stop();
    // A window of its own closed or hidden (a minimised one stays visible); the main window's own close has
    // asked already, and quit() is not asked twice.
    else if (!event->spontaneous()) QTimer::singleShot(0, this, &CorvaleApp::windowGone);
    return false;
}

void CorvaleApp::openMainWindow() {
    m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

void CorvaleApp::openSettingsWindow() {
    if (!m_settingsWindow) {
        m_settingsWindow = new SettingsWindow(*m_model);
        m_settingsWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_settingsWindow->show();
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
}

void CorvaleApp::openFeedbackWindow() {
    AppModel* model = m_model.get();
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
        *m_tools);
}

ScanWindow* CorvaleApp::openScanWindow(const QString& serviceName) {
    QPointer<ScanWindow>& slot = m_scanWindows[serviceName];
    if (!slot) {
        if (!m_scanSwitches) m_scanSwitches = new ModelScanSwitches(*m_model, this);
        ScanSheet::Context context;
        context.model = m_model.get();
        context.switches = m_scanSwitches;
        auto makeNetwork = m_options.scanNetwork;
        context.makeScanner = [makeNetwork] {
            std::shared_ptr<ScanNetwork> network;
            if (makeNetwork)
                network = makeNetwork();
            else
                network = std::make_shared<SystemScanNetwork>(&CorvaleApp::scanPing, &ShureScanProbe::status);
            return std::make_unique<SubnetScanner>(network, std::make_shared<SystemScanClock>(),
                                                   [](std::string_view mac) { return VendorTable::vendor(mac); },
                                                   [] { return ConsoleTemplates::all(); });
        };
        context.templates = [] { return ConsoleTemplates::all(); };
        context.openMainWindow = [this] { openMainWindow(); };
        context.raiseMainWindow = [this] {
            if (m_mainWindow && m_mainWindow->isVisible()) {
                m_mainWindow->raise();
                m_mainWindow->activateWindow();
            }
        };
        context.openURL = [](const QString& url) { Ui::openAddress(QUrl(url), QApplication::activeWindow()); };
        slot = new ScanWindow(serviceName, std::move(context));
        slot->setAttribute(Qt::WA_DeleteOnClose);
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

SettingsWindow* CorvaleApp::settingsWindow() const { return m_settingsWindow; }

std::optional<double> CorvaleApp::scanPing(const std::string& ip, int waitMs, const std::string& device) {
    const auto outcome = PingMonitor::ping(ip, waitMs, device);
    return outcome.isReply() ? std::optional<double>(outcome.ms) : std::nullopt;
}

QList<ScanWindow*> CorvaleApp::scanWindows() const {
    QList<ScanWindow*> open;
    for (const auto& window : m_scanWindows)
        if (window) open << window.data();
    return open;
}

void CorvaleApp::saveScreenshot(const QString& path, QPoint menuPosition, std::function<void(bool)> done) {
    openMainWindow();
    m_menuBarMenu->menu()->popup(menuPosition);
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

    // One copy per user: a later start shows the running copy's window and ends, before it reads or
    // writes anything of the user's.
    SingleInstance instance;
    switch (instance.claim()) {
    case SingleInstance::Role::first:
        break;
    case SingleInstance::Role::handedOver:
        return 0;
    case SingleInstance::Role::unanswered: {
        const auto holder = instance.holder();
        const QString who = holder ? QStringLiteral(" (process %1)").arg(*holder) : QString();
        const QString text = QStringLiteral("Vantrel is already running%1, but it doesn’t answer. Quit it, or end that "
                                            "process, and open Vantrel again.")
                                 .arg(who);
        qCritical("%s", qUtf8Printable(text));
        std::unique_ptr<QMessageBox> box(Ui::messageBox(QMessageBox::Warning, QStringLiteral("Vantrel can’t start."), text));
        box->exec();
        return 1;
    }
    }

    // Ended by the system (logout, `kill`), the program still writes what it has not saved; a request that
    // comes while the windows are made is read once they are, and one while it ends changes nothing.
    TerminationSignal termination;
    CorvaleApp shell;
    connect(&instance, &SingleInstance::showRequested, &shell, &CorvaleApp::openMainWindow);
    connect(&termination, &TerminationSignal::received, &shell, &CorvaleApp::terminate);
    if (!screenshot.isEmpty()) {
        // Once the first reading of the network state is shown (or later, for a picture of a running tool).
        const int delay = qEnvironmentVariableIsSet("VANTREL_SCREENSHOT_DELAY_MS")
                              ? qEnvironmentVariableIntValue("VANTREL_SCREENSHOT_DELAY_MS") : 400;
        auto take = [&shell, screenshot, delay] {
            QTimer::singleShot(delay, &shell, [&shell, screenshot] {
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
