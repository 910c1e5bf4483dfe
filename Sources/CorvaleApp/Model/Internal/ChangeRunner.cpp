#include "Model/Internal/ChangeRunner.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "Model/ModelUI.h"
#include "Platform/CancelToken.h"
#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Platform/KeychainQueue.h"
#include "Platform/TouchIDGate.h"

namespace {

bool passwordSaved() { return Keychain::exists(Keychain::currentService) || Keychain::exists(Keychain::formerService); }

// What a run learns of the saved password: whether there is one, and the credentials when they read.
struct SavedPassword {
    bool saved = false;
    std::optional<Keychain::Credentials> credentials;
};

}  // namespace

// The keychain is asked on its own thread (its keyring may first want to be unlocked): until it answers,
// no password counts as saved.
ChangeRunner::ChangeRunner(Run run, std::shared_ptr<ModelUI> ui, std::chrono::milliseconds timeLimit, QObject* parent)
    : QObject(parent), m_run(std::move(run)), m_ui(std::move(ui)), m_timeLimit(timeLimit) {
    m_requireTouchID = TouchIDGate::enabled();
    const unsigned generation = m_passwordGeneration;
    KeychainQueue::call(this, [] { return passwordSaved(); }, [this, generation](bool saved) {
        // A run or a removal that has since changed the item knows better.
        if (generation == m_passwordGeneration && saved != m_hasSavedPassword) setHasSavedPassword(saved);
    });
}

void ChangeRunner::setBusy(bool busy) {
    m_busy = busy;
    emit busyChanged();
}

void ChangeRunner::setHasSavedPassword(bool saved) {
    ++m_passwordGeneration;
    m_hasSavedPassword = saved;
    emit hasSavedPasswordChanged();
}

// Waits for a keychain call the way a running script is waited for: the event loop keeps serving the
// windows meanwhile. None when the application quit before the keychain answered.
template <class Job>
std::optional<std::invoke_result_t<Job>> ChangeRunner::awaitKeychain(Job job) {
    QEventLoop loop;
    std::optional<std::invoke_result_t<Job>> answer;
    bool answered = false;
    KeychainQueue::call(&loop, std::move(job), [&](std::invoke_result_t<Job> result) {
        answer = std::move(result);
        answered = true;
        loop.quit();
    });
    if (!answered) loop.exec();
    return answer;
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
    // Read before the Touch ID check, as the check is asked only when a password is saved; the secret
    // itself stays on the keychain's side of the wait until it is needed.
    const auto saved = awaitKeychain([] {
        SavedPassword found;
        found.saved = passwordSaved();
        return found;
    });
    if (!saved) return {Outcome::cancelled, {}};
    if (saved->saved) {
        if (!TouchIDGate::authorize(task.verb)) return {Outcome::cancelled, {}};
        const auto loaded = awaitKeychain([] {
            SavedPassword found;
            found.credentials = Keychain::load();
            return found;
        });
        if (!loaded) return {Outcome::cancelled, {}};
        if (const auto& credentials = loaded->credentials) {
            const ApplyResult outcome = runOffMainThread(task, credentials);
            if (outcome.kind == ApplyResult::Kind::badPassword) {
                KeychainQueue::post([] {
                    Keychain::remove(Keychain::currentService);
                    Keychain::remove(Keychain::formerService);
                });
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
        if (outcome.kind == ApplyResult::Kind::ok && response->remember) remember(typed);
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

// The change is over once the script has run: the store goes on behind it (the keyring may first put up a
// window of its own), and only its answer marks the password as saved. A store that fails, or whose
// keyring window is dismissed, is reported once.
void ChangeRunner::remember(const Keychain::Credentials& credentials) {
    KeychainQueue::call(this, [credentials] { return Keychain::save(credentials); }, [this](bool stored) {
        if (stored)
            setHasSavedPassword(true);
        else
            emit passwordNotSaved();
    });
}

void ChangeRunner::forgetSavedPassword(std::function<void(bool removed)> done) {
    KeychainQueue::call(
        this,
        [] {
            const bool removed = Keychain::remove(Keychain::currentService) & Keychain::remove(Keychain::formerService);
            const auto current = Keychain::presence(Keychain::currentService);
            const auto former = Keychain::presence(Keychain::formerService);
            using Presence = KeychainBackend::Presence;
            return removed && current == Presence::notFound && former == Presence::notFound;
        },
        [this, done = std::move(done)](bool removed) {
            // Still there, or the keychain could not say: the password counts as saved until it is known gone.
            setHasSavedPassword(!removed);
            if (done) done(removed);
        });
}
