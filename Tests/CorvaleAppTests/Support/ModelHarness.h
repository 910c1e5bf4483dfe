#pragma once
// A model under test: a temporary home (user defaults, application folder), the stand-in's simulated Mac,
// an in-memory keychain and a scripted person at the screen. Timings are short so no test waits long.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/AppModel.h"
#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Platform/KeychainQueue.h"
#include "Support/KeychainSupport.h"
#include "Support/MacnetsimHarness.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Model/ModelUI.h"
#include "Platform/TouchIDGate.h"
#include "Console/WakeOnLANSender.h"

// Answers the model's questions from queues and records what it was shown.
class ScriptedUI : public ModelUI {
public:
    struct Alert {
        std::string message;
        std::string informative;
    };
    struct PasswordAsk {
        std::string verb;
        bool retry = false;
    };

    std::vector<Alert> alerts;
    std::vector<Alert> confirmations;
    std::vector<PasswordAsk> passwordAsks;
    std::deque<std::optional<PasswordPrompt::Response>> passwords;  // empty queue: cancel
    std::deque<bool> confirmAnswers;                                // empty queue: cancel
    std::optional<QString> saveFile;
    std::optional<QString> openFile;
    int aboutShown = 0;
    int activations = 0;

    void answerPassword(const std::string& user, const std::string& password, bool remember = false) {
        PasswordPrompt::Response response;
        response.user = user;
        response.password = password;
        response.remember = remember;
        passwords.push_back(response);
    }
    void answerCancel() { passwords.push_back(std::nullopt); }

    void activate() override { ++activations; }
    void alert(const std::string& message, const std::string& informative) override {
        alerts.push_back({message, informative});
    }
    bool confirm(const std::string& message, const std::string& informative, const std::string&,
                 const std::string&) override {
        confirmations.push_back({message, informative});
        if (confirmAnswers.empty()) return false;
        const bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    std::optional<PasswordPrompt::Response> askPassword(const PrivilegedTask& task, bool retry) override {
        passwordAsks.push_back({task.verb, retry});
        if (passwords.empty()) return std::nullopt;
        auto answer = passwords.front();
        passwords.pop_front();
        return answer;
    }
    std::optional<QString> chooseSaveFile(const QString&) override { return saveFile; }
    std::optional<QString> chooseOpenFile() override { return openFile; }
    void showAbout() override { ++aboutShown; }
};

// Records the Wake-on-LAN packets instead of sending them.
class RecordingWakeOnLANSender : public WakeOnLANSender {
public:
    struct Sent {
        std::vector<std::uint8_t> packet;
        std::string device;
        std::string sourceIP;
    };
    std::vector<Sent> sent;
    std::set<std::string> failingDevices;  // sends from these devices fail

    bool send(const std::vector<std::uint8_t>& packet, const std::string& device,
              const std::string& sourceIP) override {
        if (failingDevices.contains(device)) return false;
        sent.push_back({packet, device, sourceIP});
        return true;
    }
};

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        Defaults::setFolder(home.filePath("config"));
        // Calls an earlier test queued are not to reach this test's keychain.
        KeychainQueue::waitUntilIdle();
        keychain = std::make_shared<MemoryKeychainBackend>();
        Keychain::setBackend(keychain);
        TouchIDGate::forgetLastSuccess();
        qputenv("VANTREL_TOOL_ROOT", QByteArray(VANTREL_TOOL_ROOT_BUILD));
        qputenv("VANTREL_SIM_STATE", QByteArray::fromStdString(mac.statePath()));
        qputenv("VANTREL_SIM_LOG", QByteArray::fromStdString(mac.logPath()));
        qunsetenv("VANTREL_SIM_ELEVATED");
        QDir().mkpath(supportDir());
    }

    void TearDown() override {
        // A test that stopped while the keychain held a call must not leave it waiting.
        if (keychain) keychain->release();
        KeychainQueue::waitUntilIdle();
    }

    QString supportDir() const { return home.filePath("support/Vantrel"); }
    QString libraryPath() const { return supportDir() + "/presets.json"; }
    void writeLibrary(const QByteArray& bytes) const {
        QFile file(libraryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The library file once the model has written what it changed in this event-loop turn.
    QByteArray readLibrary() const {
        if (model) model->flushLibrary();
        return readLibraryAsItIs();
    }
    // The file as it is now, without waiting for the end of the turn.
    QByteArray readLibraryAsItIs() const {
        QFile file(libraryPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    AppModel::Environment environment() {
        AppModel::Environment env;
        env.ui = ui;
        env.wakeOnLAN = wol;
        env.environment = hooks;
        env.supportDirectory = supportDir();
        env.refreshInterval = std::chrono::hours(1);  // tests start refreshes themselves
        env.followUpRefreshDelay = std::chrono::milliseconds(200);
        env.bannerDuration = std::chrono::milliseconds(300);
        env.hookDelayScale = 0.05;
        // No statistics tool runs every second behind the tests' backs (they read the call log).
        env.readCounters = [] { return std::map<std::string, InterfaceCounters>{}; };
        return env;
    }

    // Makes the model and waits for its first refresh and for the keychain's answer.
    AppModel& makeModel(std::optional<AppModel::Environment> env = std::nullopt) {
        model = std::make_unique<AppModel>(env ? std::move(*env) : environment());
        waitForRefresh();
        settleKeychain();
        return *model;
    }


    // Serves events until the condition holds or the time is up; true when it held. The limit only
    // stops a hung case: it returns as soon as the condition holds, and an instrumented build on a
    // busy machine can take many times longer than a quiet one.
    template <class Condition>
    static bool eventually(Condition condition, int timeoutMs = 60000) {
        return QTest::qWaitFor(condition, timeoutMs);
    }

    // Waits until the refresh under way (if any) has published.
    void waitForRefresh() {
        ASSERT_TRUE(model);
        ASSERT_TRUE(eventually([this] { return !model->refreshing(); }, 120000));
        QCoreApplication::processEvents();
    }

    // Starts a refresh and waits for it.
    void refreshNow() {
        waitForRefresh();
        model->refresh();
        waitForRefresh();
    }

    std::optional<ServiceInfo> service(const std::string& name) const { return model->service(name); }

    // The password of the simulated Mac's administrator (the user running the tests).
    static std::string adminUser() { return PasswordPrompt::loginName().toStdString(); }
    static constexpr const char* adminPassword = "showtime";

    QTemporaryDir home;
    SimulatedMac mac;
    std::shared_ptr<MemoryKeychainBackend> keychain;
    std::shared_ptr<ScriptedUI> ui = std::make_shared<ScriptedUI>();
    std::shared_ptr<RecordingWakeOnLANSender> wol = std::make_shared<RecordingWakeOnLANSender>();
    QProcessEnvironment hooks;  // empty: no development hooks
    std::unique_ptr<AppModel> model;
};
