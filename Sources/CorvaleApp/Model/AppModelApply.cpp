// Carrying a change of the network settings from a click to the system: presets, global presets, and the
// one administrator-rights run through which every change passes.
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "Model/AppModel.h"
#include "Platform/Keychain.h"
#include "Model/ModelUI.h"
#include "Relay/RemoteInterface.h"
#include "Foundation/Text.h"
#include "Platform/TouchIDGate.h"

void AppModel::apply(const NetworkPreset& preset) {
    if (RemoteInterface::isRemote(preset.service)) {
        applyRemote({preset}, preset.name);
        return;
    }
    run(ApplyPlan(preset.name, {preset}, std::nullopt));
}

void AppModel::apply(const GlobalPreset& global) {
    std::optional<std::vector<std::string>> order;
    if (global.internetService &&
        std::find(m_serviceOrder.begin(), m_serviceOrder.end(), *global.internetService) != m_serviceOrder.end())
        order = ServiceOrder::movedToTop(*global.internetService, m_serviceOrder);

    std::vector<NetworkPreset> local;
    std::vector<NetworkPreset> remote;
    for (auto& member : global.resolve(m_presets))
        (RemoteInterface::isRemote(member.service) ? remote : local).push_back(std::move(member));

    if (!local.empty() || order) {
        if (!run(ApplyPlan(global.name, local, order))) return;
    }
    if (!remote.empty()) applyRemote(remote, global.name);

    if (global.pingGroup) {
        const bool known = std::any_of(m_pingGroups.begin(), m_pingGroups.end(),
                                       [&](const PingGroup& group) { return group.id == *global.pingGroup; });
        if (known) {
            setActivePingGroup(global.pingGroup);
            m_pingPaused = false;
            emit pingPausedChanged();
            syncPinger();
            setShowPing(true);
        }
    }
}

bool AppModel::run(const ApplyPlan& plan) {
    const auto errors = plan.errors();
    if (!errors.empty()) {
        m_env.ui->activate();
        m_env.ui->alert("Vantrel", "“" + plan.title + "” can't be applied:\n\n" + Text::joined(errors, "\n"));
        return false;
    }
    PrivilegedTask task;
    task.commands = plan.commands();
    task.verb = "apply “" + plan.title + "” to " + plan.target;
    return runPrivileged(task, "Applied “" + plan.title + "” to " + plan.target + ".",
                         "Couldn't apply “" + plan.title + "”.");
}

// The script runs on a worker thread while the main thread keeps serving events, so the window repaints
// and the banner and timers stay alive; the call still returns only when the run is over.
ApplyResult AppModel::runOffMainThread(const PrivilegedTask& task,
                                       const std::optional<Keychain::Credentials>& credentials) {
    QEventLoop loop;
    QFutureWatcher<ApplyResult> watcher;
    connect(&watcher, &QFutureWatcher<ApplyResult>::finished, &loop, &QEventLoop::quit);
    auto runner = m_env.runPrivileged;
    watcher.setFuture(QtConcurrent::run([runner, task, credentials] { return runner(task, credentials); }));
    if (!watcher.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return watcher.result();
}

bool AppModel::runPrivileged(const PrivilegedTask& task, const std::string& success, const std::string& failure) {
    // While one change runs (its prompt or alert may be up), a second one from a menu must not start.
    if (m_busy) return false;
    setBusy(true);

    std::optional<ApplyResult> result;
    bool retry = false;
    if (Keychain::exists(Keychain::currentService) || Keychain::exists(Keychain::formerService)) {
        if (!TouchIDGate::authorize(task.verb)) {
            setBusy(false);
            return false;
        }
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
        const auto response = m_env.ui->askPassword(task, retry);
        if (!response) {
            setBusy(false);
            return false;
        }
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
    case ApplyResult::Kind::ok: {
        flash(success);
        refresh();
        QPointer<AppModel> weak(this);
        QTimer::singleShot(static_cast<int>(m_env.followUpRefreshDelay.count()), this, [weak] {
            if (weak) weak->refresh();
        });
        setBusy(false);
        return true;
    }
    case ApplyResult::Kind::failed:
        m_env.ui->activate();
        m_env.ui->alert("Vantrel", failure + "\n\n" + result->message);
        setBusy(false);
        return false;
    case ApplyResult::Kind::cancelled:
    case ApplyResult::Kind::badPassword:
        break;
    }
    setBusy(false);
    return false;
}

void AppModel::flash(const std::string& text, bool isError) {
    setBanner(Banner{text, isError});
    QPointer<AppModel> weak(this);
    QTimer::singleShot(static_cast<int>(m_env.bannerDuration.count()), this, [weak, text] {
        if (weak && weak->m_banner && weak->m_banner->text == text) weak->setBanner(std::nullopt);
    });
}

bool AppModel::forgetSavedPassword() {
    Keychain::remove(Keychain::currentService);
    Keychain::remove(Keychain::formerService);
    if (Keychain::exists(Keychain::currentService) || Keychain::exists(Keychain::formerService)) {
        setHasSavedPassword(true);
        flash("Couldn't remove the saved password from the keychain.", true);
        return false;
    }
    setHasSavedPassword(false);
    flash("Saved password removed from the keychain.");
    return true;
}
