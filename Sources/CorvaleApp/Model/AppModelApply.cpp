// Carrying a change of the network settings from a click to the system: presets, global presets, and the
// one administrator-rights run through which every change passes.
#include <QPointer>
#include <QTimer>

#include "Model/AppModel.h"
#include "Model/Internal/LibraryStore.h"
#include "Model/Internal/NetworkState.h"
#include "Model/Internal/ChangeRunner.h"
#include "Model/ModelUI.h"
#include "Relay/RemoteInterface.h"
#include "Foundation/Text.h"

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
        std::find(m_network->serviceOrder().begin(), m_network->serviceOrder().end(), *global.internetService) != m_network->serviceOrder().end())
        order = ServiceOrder::movedToTop(*global.internetService, m_network->serviceOrder());

    std::vector<NetworkPreset> local;
    std::vector<NetworkPreset> remote;
    for (auto& member : global.resolve(m_library->presets()))
        (RemoteInterface::isRemote(member.service) ? remote : local).push_back(std::move(member));

    if (!local.empty() || order) {
        if (!run(ApplyPlan(global.name, local, order))) return;
    }
    if (!remote.empty()) applyRemote(remote, global.name);

    if (global.pingGroup) {
        const bool known = std::any_of(m_library->pingGroups().begin(), m_library->pingGroups().end(),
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

bool AppModel::runPrivileged(const PrivilegedTask& task, const std::string& success, const std::string& failure,
                             const std::function<std::string(const std::string& message)>& explainFailure) {
    const auto result = m_runner->run(task, [&](const ChangeRunner::Result& result) {
        switch (result.outcome) {
        case ChangeRunner::Outcome::done: {
            flash(success);
            refresh();
            QPointer<AppModel> weak(this);
            m_env.schedule(m_env.followUpRefreshDelay, [weak] {
                if (weak) weak->refresh();
            });
            break;
        }
        case ChangeRunner::Outcome::failed: {
            std::string informative = failure + "\n\n" + result.message;
            if (explainFailure)
                if (const std::string more = explainFailure(result.message); !more.empty()) informative += "\n\n" + more;
            m_env.ui->activate();
            m_env.ui->alert("Vantrel", informative);
            break;
        }
        case ChangeRunner::Outcome::cancelled:
        case ChangeRunner::Outcome::busy: break;
        }
    });
    return result.outcome == ChangeRunner::Outcome::done;
}

void AppModel::flash(const std::string& text, bool isError) {
    setBanner(Banner{text, isError});
    QPointer<AppModel> weak(this);
    QTimer::singleShot(static_cast<int>(m_env.bannerDuration.count()), this, [weak, text] {
        if (weak && weak->m_banner && weak->m_banner->text == text) weak->setBanner(std::nullopt);
    });
}

void AppModel::forgetSavedPassword() {
    QPointer<AppModel> weak(this);
    m_runner->forgetSavedPassword([weak](bool removed) {
        if (!weak) return;
        if (removed)
            weak->flash("Saved password removed from the keychain.");
        else
            weak->flash("Couldn't remove the saved password from the keychain.", true);
    });
}
