#pragma once
// Runs changes with administrator rights, one at a time: the saved password (after the Touch ID gate)
// or the user's answer to the prompt, with the prompt again after a wrong password, and the choice to
// keep a typed password in the keychain. It publishes whether a change is running and whether a
// password is saved; what the user is told about the outcome is the model's business. The keychain is
// only ever asked on its own thread.
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "Interfaces/Credentials.h"
#include "Interfaces/PrivilegedTask.h"
#include "Platform/AppleScriptHost.h"

class CancelToken;
class ModelUI;

class ChangeRunner : public QObject {
    Q_OBJECT
public:
    using Run = std::function<ApplyResult(const PrivilegedTask&, const std::optional<Keychain::Credentials>&,
                                          const AppleScriptHost::Limits&)>;

    ChangeRunner(Run run, std::shared_ptr<ModelUI> ui, std::chrono::milliseconds timeLimit, QObject* parent = nullptr);

    // The outcome of one run. `busy`: another change was running, nothing was done.
    enum class Outcome { done, failed, cancelled, busy };
    struct Result {
        Outcome outcome = Outcome::cancelled;
        std::string message;  // for `failed`
    };
    // `present` tells the user about the outcome while the runner is still busy, so that no second
    // change can start while an alert about the first is up.
    Result run(const PrivilegedTask& task, const std::function<void(const Result&)>& present = {});

    bool busy() const { return m_busy; }
    bool hasSavedPassword() const { return m_hasSavedPassword; }
    void setHasSavedPassword(bool saved);
    bool requireTouchID() const { return m_requireTouchID; }
    void setRequireTouchID(bool require);

    // Removes the saved administrator password; `done` learns, on the main thread, whether it is gone
    // (false when the keychain kept it or could not be asked).
    void forgetSavedPassword(std::function<void(bool removed)> done);

    // Ends the run in progress, if any, as cancelled: nothing is reported. For quitting during a run.
    void cancelRunning();

signals:
    void busyChanged();
    void hasSavedPasswordChanged();
    void requireTouchIDChanged();
    // A typed password that was to be remembered could not be stored.
    void passwordNotSaved();

private:
    void setBusy(bool busy);
    Result attempt(const PrivilegedTask& task);
    ApplyResult runOffMainThread(const PrivilegedTask& task, const std::optional<Keychain::Credentials>& credentials);
    template <class Job>
    std::optional<std::invoke_result_t<Job>> awaitKeychain(Job job);
    void remember(const Keychain::Credentials& credentials);

    Run m_run;
    std::shared_ptr<ModelUI> m_ui;
    std::chrono::milliseconds m_timeLimit;
    std::shared_ptr<CancelToken> m_running;  // the run in progress
    bool m_busy = false;
    bool m_hasSavedPassword = false;
    unsigned m_passwordGeneration = 0;  // counts what changed the saved password
    bool m_requireTouchID = true;
};
