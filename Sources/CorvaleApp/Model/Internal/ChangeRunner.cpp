#include "Model/Internal/ChangeRunner.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "Model/ModelUI.h"
#include "Platform/CancelToken.h"
#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Platform/TouchIDGate.h"

namespace {

bool passwordSaved() { return Keychain::exists(Keychain::currentService) || Keychain::exists(Keychain::formerService); }

}  // namespace

ChangeRunner::ChangeRunner(Run run, std::shared_ptr<ModelUI> ui, std::chrono::milliseconds timeLimit, QObject* parent)
    : QObject(parent), m_run(std::move(run)), m_ui(std::move(ui)), m_timeLimit(timeLimit) {
    m_hasSavedPassword = passwordSaved();
    m_requireTouchID = TouchIDGate::enabled();
}

void ChangeRunner::setBusy(bool busy) {
    m_busy = busy;
    emit busyChanged();
}

void ChangeRunner::setHasSavedPassword(bool saved) {
    m_hasSavedPassword = saved;
    emit hasSavedPasswordChanged();
}

void ChangeRunner::setRequireTouchID(bool require) {
    m_requireTouchID = require;
    emit requireTouchIDChanged();
    Defaults::set(QStringLiteral("requireTouchID"), require);
}

// The script runs on a worker thread while the main thread keeps serving events, input included, so the
// window, the menus and the tray stay usable (a second change is refused while `busy`); the call still
// returns only when the run is over. The application quitting ends this loop early: the run is then
// cancelled and waited for, so that nothing is left running behind the application.
ApplyResult ChangeRunner::runOffMainThread(const PrivilegedTask& task,
                                           const std::optional<Keychain::Credentials>& credentials) {
    auto token = std::make_shared<CancelToken>();
    m_running = token;
    QEventLoop loop;
    QFutureWatcher<ApplyResult> watcher;
    connect(&watcher, &QFutureWatcher<ApplyResult>::finished, &loop, &QEventLoop::quit);
    auto runner = m_run;
    const AppleScriptHost::Limits limits{m_timeLimit, token.get()};
    watcher.setFuture(QtConcurrent::run([runner, task, credentials, limits, token] {
        return runner(task, credentials, limits);
    }));
    if (!watcher.isFinished()) loop.exec();
    if (!watcher.isFinished()) {
        token->cancel();
        watcher.waitForFinished();
    }
    m_running.reset();
    return watcher.result();
}

void ChangeRunner::cancelRunning() {
    if (m_running) m_running->cancel();
}

ChangeRunner::Result ChangeRunner::run(const PrivilegedTask& task, const std::function<void(const Result&)>& present) {
    // While one change runs (its prompt or alert may be up), a second one from a menu must not start.
    if (m_busy) return {Outcome::busy, {}};
    setBusy(true);
    const Result result = attempt(task);
    if (present) present(result);
    setBusy(false);
    return result;
}

ChangeRunner::Result ChangeRunner::attempt(const PrivilegedTask& task) {
    std::optional<ApplyResult> result;
    bool retry = false;
    if (passwordSaved()) {
        if (!TouchIDGate::authorize(task.verb)) return {Outcome::cancelled, {}};
        if (const auto saved = Keychain::load()) {
            const ApplyResult outcome = runOffMainThread(task, saved);
            if (outcome.kind == ApplyResult::Kind::badPassword) {
                Keychain::remove(Keychain::currentService);
                Keychain::remove(Keychain::formerService);
                setHasSavedPassword(false);
                retry = true;
            } else {
                result = outcome;
            }
        }
    }

    while (!result) {
        const auto response = m_ui->askPassword(task, retry);
        if (!response) return {Outcome::cancelled, {}};
        const Keychain::Credentials typed{response->user, response->password};
        const ApplyResult outcome = runOffMainThread(task, typed);
        if (outcome.kind == ApplyResult::Kind::badPassword) {
            retry = true;
            continue;
        }
        if (outcome.kind == ApplyResult::Kind::ok && response->remember) {
            if (Keychain::save(typed)) setHasSavedPassword(true);
        }
        result = outcome;
    }

    switch (result->kind) {
    case ApplyResult::Kind::ok: return {Outcome::done, {}};
    case ApplyResult::Kind::failed: return {Outcome::failed, result->message};
    case ApplyResult::Kind::cancelled:
    case ApplyResult::Kind::badPassword: break;
    }
    return {Outcome::cancelled, {}};
}

bool ChangeRunner::forgetSavedPassword() {
    const bool removed = Keychain::remove(Keychain::currentService) & Keychain::remove(Keychain::formerService);
    const auto current = Keychain::presence(Keychain::currentService);
    const auto former = Keychain::presence(Keychain::formerService);
    using Presence = KeychainBackend::Presence;
    if (removed && current == Presence::notFound && former == Presence::notFound) {
        setHasSavedPassword(false);
        return true;
    }
    // Still there, or the keychain could not say: the password counts as saved until it is known gone.
    setHasSavedPassword(true);
    return false;
}
