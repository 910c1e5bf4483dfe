#include "Model/Internal/ChangeRunner.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "Model/ModelUI.h"
#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Platform/TouchIDGate.h"

namespace {

bool passwordSaved() { return Keychain::exists(Keychain::currentService) || Keychain::exists(Keychain::formerService); }

}  // namespace

ChangeRunner::ChangeRunner(Run run, std::shared_ptr<ModelUI> ui, QObject* parent)
    : QObject(parent), m_run(std::move(run)), m_ui(std::move(ui)) {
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

// The script runs on a worker thread while the main thread keeps serving events, so the window repaints
// and the banner and timers stay alive; the call still returns only when the run is over.
ApplyResult ChangeRunner::runOffMainThread(const PrivilegedTask& task,
                                           const std::optional<Keychain::Credentials>& credentials) {
    QEventLoop loop;
    QFutureWatcher<ApplyResult> watcher;
    connect(&watcher, &QFutureWatcher<ApplyResult>::finished, &loop, &QEventLoop::quit);
    auto runner = m_run;
    watcher.setFuture(QtConcurrent::run([runner, task, credentials] { return runner(task, credentials); }));
    if (!watcher.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return watcher.result();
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
    Keychain::remove(Keychain::currentService);
    Keychain::remove(Keychain::formerService);
    if (passwordSaved()) {
        setHasSavedPassword(true);
        return false;
    }
    setHasSavedPassword(false);
    return true;
}
