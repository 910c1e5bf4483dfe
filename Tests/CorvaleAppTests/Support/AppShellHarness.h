#pragma once
// Shared helpers of the shell tests (menus, menu-bar menu, windows): presets against the simulated Mac's
// default state, a keychain that will not let go of its items, a person at the screen who can look
// around while the password prompt is up, a Windows PC whose adapters are scripted, and update
// wrappers with and without in-app updating.
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Support/LibrarySamples.h"
#include "Updates/AppUpdater.h"
#include "Support/ModelHarness.h"
#include "Relay/WindowsRelayService.h"

namespace shell {

// A keychain whose removals fail (a locked collection, a Secret Service that went away): items stay.
class StickyKeychain : public MemoryKeychainBackend {
public:
    bool removeAll(const std::string&) override { return true; }  // says it worked
};

// Runs `whilePrompting` once, the first time the password prompt is up, that is, in the middle of a
// privileged run.
class PromptWatchingUI : public ScriptedUI {
public:
    std::function<void()> whilePrompting;
    std::optional<PasswordPrompt::Response> askPassword(const PrivilegedTask& task, bool retry) override {
        if (auto once = std::exchange(whilePrompting, nullptr)) once();
        return ScriptedUI::askPassword(task, retry);
    }
};

// One paired PC, "Stage-PC" (relay "R1"), whose adapter list is the scripted JSON.
class ScriptedRelay : public RelayTransport {
public:
    QByteArray adapters;
    void plain(const QString&, qint64, const QString&, const QByteArray&, const std::optional<QByteArray>&,
               Completion done) override {
        QTimer::singleShot(0, [done = std::move(done)] { done(Outcome::failed("not scripted")); });
    }
    void signedRequest(const Peer&, const QString&, const QString& path, const QByteArray&, const QByteArray&,
                       Completion done) override {
        const Outcome outcome = path == "/adapters" ? Outcome::answered(200, adapters) : Outcome::failed("not scripted");
        QTimer::singleShot(0, [done = std::move(done), outcome] { done(outcome); });
    }
    void probe(const std::optional<QString>&, double, ProbeCompletion done) override {
        QTimer::singleShot(0, [done = std::move(done)] { done({}); });
    }
    static void pairStagePC() {
        Defaults::set(WindowsRelayService::relaysKey,
                      QStringLiteral(R"([{"id":"R1","name":"Stage-PC","host":"127.0.0.1","port":52830}])"));
    }
};

inline const char* ethernetAdapter =
    R"([{"name":"Ethernet","description":"Intel","mac":"00-1A-2B-3C-4D-5E","up":true,"speedMbps":1000,)"
    R"("dhcp":false,"addresses":["10.0.0.5/8"],"dns":[],"carriesThisConnection":false}])";

struct SilentPresenter : UpdatePresenter {
    void upToDate(const QString&) override {}
    void offer(const UpdateItem&, const QString&, std::function<void(bool)> answer) override { answer(false); }
    void failed(const QString&) override {}
    void downloaded(const UpdateItem&, const QString&) override {}
};

// An update wrapper without in-app updating (no key), or with it (a key and a framework that never
// reaches the network: no feed, no automatic checks). `openURL` stands in for the desktop's handler.
inline std::unique_ptr<AppUpdater> makeUpdater(bool inApp, std::function<bool(const QUrl&)> openURL = {}) {
    AppUpdater::Environment env;
    env.openURL = std::move(openURL);
    if (inApp) {
        env.publicKey = QStringLiteral("11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=");
        env.makeController = [](const QString& key) {
            UpdateConfig config;
            config.publicKey = key;
            config.currentVersion = QStringLiteral("1.0.0");
            return std::make_unique<UpdateController>(config, std::make_unique<SilentPresenter>());
        };
    }
    return std::make_unique<AppUpdater>(std::move(env));
}

}  // namespace shell
