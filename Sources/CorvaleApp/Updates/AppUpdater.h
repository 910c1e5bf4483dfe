#pragma once
// The update wrapper the menus use. In-app updating is set up when the build carries an update-signing
// public key; then the update framework (UpdateController) runs, and its can-check state and its
// automatic-check setting are published here. Without a key, "Check for Updates…" opens the download page.
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "Updates/UpdateController.h"

class AppUpdater : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled CONSTANT)
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY canCheckChanged)
    Q_PROPERTY(bool automaticallyChecks READ automaticallyChecks WRITE setAutomaticallyChecks NOTIFY
                   automaticallyChecksChanged)
public:
    static inline const char quitAfterVariable[] = "VANTREL_UPDATE_TEST_QUIT_AFTER";

    // What the wrapper is built from; the application's comes from the build and the process.
    struct Environment {
        QString publicKey;
        std::optional<QString> quitAfter;  // the test hook's variable, when set
        std::function<std::unique_ptr<UpdateController>(const QString& publicKey)> makeController;
        std::function<void(std::chrono::milliseconds, std::function<void()>)> schedule;  // on the main thread
        std::function<void()> quit;
        // Hands an address to the desktop; false when nothing opened it. None: the desktop's handler.
        std::function<bool(const QUrl&)> openURL;
    };
    // The application's environment; the framework's windows come from `makePresenter` (the views).
    static Environment applicationEnvironment(std::function<std::unique_ptr<UpdatePresenter>()> makePresenter);

    // The windows hand in the framework's dialogs before the first use of shared().
    static void setPresenterFactory(std::function<std::unique_ptr<UpdatePresenter>()> makePresenter);
    // The one instance, made on first use (main thread).
    static AppUpdater& shared();
    explicit AppUpdater(Environment environment, QObject* parent = nullptr);
    ~AppUpdater() override;

    // The maker's download page for the application.
    static QUrl downloadPage();

    bool isEnabled() const { return m_isEnabled; }
    bool canCheck() const { return m_canCheck; }
    bool automaticallyChecks() const { return m_automaticallyChecks; }
    void setAutomaticallyChecks(bool on);

    // The framework's user-initiated check, or the download page in the browser without in-app updating.
    void checkForUpdates();

    UpdateController* controller() const { return m_controller.get(); }

signals:
    void canCheckChanged(bool canCheck);
    // The desktop opened nothing for the address (no browser set up, say); the windows say so.
    void addressNotOpened(const QUrl& url);
    void automaticallyChecksChanged(bool automaticallyChecks);

private:
    bool m_isEnabled = false;
    bool m_canCheck = false;
    bool m_automaticallyChecks = false;
    std::unique_ptr<UpdateController> m_controller;
    std::function<bool(const QUrl&)> m_openURL;
};
