#include "Updates/AppUpdater.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <climits>
#include <cmath>

#include "BuildSettings.h"

namespace {

// Without windows a check still runs; its outcome is simply not shown.
class SilentPresenter : public UpdatePresenter {
public:
    void upToDate(const QString&) override {}
    void offer(const UpdateItem&, const QString&, std::function<void(bool)> answer) override { answer(false); }
    void failed(const QString&) override {}
    void downloaded(const UpdateItem&, const QString&) override {}
};

std::function<std::unique_ptr<UpdatePresenter>()>& presenterFactory() {
    static std::function<std::unique_ptr<UpdatePresenter>()> factory;
    return factory;
}

}  // namespace

void AppUpdater::setPresenterFactory(std::function<std::unique_ptr<UpdatePresenter>()> makePresenter) {
    presenterFactory() = std::move(makePresenter);
}

AppUpdater::Environment AppUpdater::applicationEnvironment(
    std::function<std::unique_ptr<UpdatePresenter>()> makePresenter) {
    Environment env;
    env.publicKey = QString::fromUtf8(BuildSettings::updatePublicKey);
    if (qEnvironmentVariableIsSet(quitAfterVariable)) env.quitAfter = qEnvironmentVariable(quitAfterVariable);
    env.makeController = [makePresenter = std::move(makePresenter)](const QString& publicKey) {
        UpdateConfig config;
        config.publicKey = publicKey;
        config.feedURL = UpdateController::configuredFeedURL();
        config.currentVersion = QCoreApplication::applicationVersion();
        config.downloadFolder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        if (config.downloadFolder.isEmpty()) config.downloadFolder = QDir::homePath();
        std::unique_ptr<UpdatePresenter> presenter = makePresenter ? makePresenter() : nullptr;
        if (!presenter) presenter = std::make_unique<SilentPresenter>();
        return std::make_unique<UpdateController>(config, std::move(presenter));
    };
    env.schedule = [](std::chrono::milliseconds delay, std::function<void()> action) {
        QTimer::singleShot(delay, QCoreApplication::instance(), std::move(action));
    };
    env.quit = [] { QCoreApplication::quit(); };
    return env;
}

AppUpdater& AppUpdater::shared() {
    static AppUpdater* instance = new AppUpdater(applicationEnvironment(presenterFactory()));  // lives for the whole run
    return *instance;
}

AppUpdater::AppUpdater(Environment env, QObject* parent) : QObject(parent), m_openURL(std::move(env.openURL)) {
    if (!m_openURL) m_openURL = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    m_isEnabled = UpdateFeed::isPublicKeySet(env.publicKey.toStdString());
    if (m_isEnabled && env.makeController) {
        m_controller = env.makeController(env.publicKey);
        m_controller->start();
        m_automaticallyChecks = m_controller->automaticallyChecks();
        m_canCheck = m_controller->canCheck();
        // The connection ends with this object.
        connect(m_controller.get(), &UpdateController::canCheckChanged, this, [this](bool value) {
            if (m_canCheck == value) return;
            m_canCheck = value;
            emit canCheckChanged(value);
        });
    }

    // Test hook: a background check after 2 seconds and a normal quit after the given seconds, both
    // counted from now; only with in-app updating, and only for a clean number.
    if (!m_controller || !env.quitAfter || !env.schedule) return;
    const auto seconds = UpdateFeed::parseQuitAfter(env.quitAfter->toStdString());
    if (!seconds) return;
    const double ms = std::min(std::round(*seconds * 1000.0), static_cast<double>(INT_MAX));
    QPointer<UpdateController> controller(m_controller.get());
    env.schedule(std::chrono::milliseconds(2000), [controller] {
        if (controller) controller->checkInBackground();
    });
    env.schedule(std::chrono::milliseconds(static_cast<long long>(ms)), env.quit);
}

AppUpdater::~AppUpdater() = default;

QUrl AppUpdater::downloadPage() { return QUrl(QString::fromUtf8(BuildSettings::downloadPageURL)); }

void AppUpdater::setAutomaticallyChecks(bool on) {
    const bool changed = m_automaticallyChecks != on;
    m_automaticallyChecks = on;
    if (m_controller) m_controller->setAutomaticallyChecks(on);
    if (changed) emit automaticallyChecksChanged(on);
}

void AppUpdater::checkForUpdates() {
    if (m_controller)
        m_controller->checkForUpdates();
    else if (const QUrl page = downloadPage(); !m_openURL(page))
        emit addressNotOpened(page);
}
