// The model's start-up, its library file, the refresh and the apply pipeline against the simulated Mac.
#include "Support/LibrarySamples.h"
#include "Support/ModelHarness.h"

#include <QDir>

#include "Library/PresetLibrary.h"
#include "Support/KeychainSupport.h"

namespace {

int countCalls(const SimulatedMac& mac, const std::string& first) {
    int count = 0;
    for (const auto& call : mac.loggedCalls())
        if (call.size() > 1 && call[1] == first) ++count;
    return count;
}

// ---- Start-up and the library file ---------------------------------------------------------------

TEST_F(ModelTest, FirstStartWritesNothingUntilTheFirstChange) {
    makeModel();
    EXPECT_TRUE(model->loaded());
    EXPECT_TRUE(model->presets().empty());
    EXPECT_TRUE(model->globals().empty());
    EXPECT_FALSE(model->activePingGroup());
    EXPECT_FALSE(QFile::exists(libraryPath()));
    EXPECT_TRUE(ui->alerts.empty());

    model->addPreset("Wi-Fi", false);
    const auto decoded = PresetLibrary::decode(readLibrary().toStdString());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value().presets, model->presets());
}

TEST_F(ModelTest, BareListLibraryLoads) {
    const auto preset = manualPreset("Wi-Fi", "Office", "192.168.1.20");
    writeLibrary(QByteArray::fromStdString("[" + nlohmann::json(preset).dump() + "]"));
    makeModel();
    ASSERT_EQ(model->presets().size(), 1u);
    EXPECT_EQ(model->presets().front(), preset);
    EXPECT_TRUE(model->globals().empty());
    EXPECT_TRUE(model->pingGroups().empty());
    EXPECT_TRUE(ui->alerts.empty());
}

TEST_F(ModelTest, UnreadableLibraryIsKeptAsideAndReportedOnce) {
    const QByteArray original = R"({"presets": [{"id": "not a uuid"}], "globals": []})";
    writeLibrary(original);
    makeModel();
    ASSERT_TRUE(eventually([&] { return ui->alerts.size() == 1; }));
    EXPECT_EQ(ui->alerts.front().message, "Vantrel");
    EXPECT_NE(ui->alerts.front().informative.find("unreadable"), std::string::npos);
    // A short sentence naming the place, not the reader's own words.
    EXPECT_NE(ui->alerts.front().informative.find("the value at “presets[0].id” can’t be read"), std::string::npos)
        << ui->alerts.front().informative;
    EXPECT_EQ(ui->alerts.front().informative.find("expected"), std::string::npos);

    // The user's file is kept, byte for byte, beside the new library.
    const QStringList kept = QDir(supportDir()).entryList({"presets.json.unreadable-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    QFile aside(QDir(supportDir()).filePath(kept.front()));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), original);

    model->addPreset("Wi-Fi", false);
    EXPECT_TRUE(PresetLibrary::decode(readLibrary().toStdString()));
    EXPECT_EQ(QDir(supportDir()).entryList({"presets.json.unreadable-*"}, QDir::Files).size(), 1);
    EXPECT_EQ(ui->alerts.size(), 1u);
}

TEST_F(ModelTest, LibraryWriteFailureIsReported) {
    makeModel();
    // A folder where the file should be makes every write fail.
    ASSERT_TRUE(QDir().mkpath(libraryPath()));
    model->addPreset("Wi-Fi", false);
    QTRY_VERIFY(model->saveNotice().has_value());  // written at the end of the turn
    EXPECT_EQ(*model->saveNotice(), "Couldn't save the preset library — Is a directory");
    EXPECT_FALSE(model->banner());
    EXPECT_EQ(model->presets().size(), 1u);  // memory keeps the change

    // While writes fail, quitting asks first and names the folder; staying is the safe answer.
    ui->confirmAnswers = {false};
    EXPECT_FALSE(model->readyToQuit());
    ASSERT_EQ(ui->confirmations.size(), 1u);
    EXPECT_NE(ui->confirmations.front().informative.find(QDir(supportDir()).absolutePath().toStdString()),
              std::string::npos)
        << ui->confirmations.front().informative;

    // The next write that works clears the error.
    ASSERT_TRUE(QDir(libraryPath()).removeRecursively());
    model->addPreset("Wi-Fi", false);
    QTRY_VERIFY(!model->saveNotice().has_value());
    EXPECT_TRUE(model->readyToQuit());
    EXPECT_EQ(ui->confirmations.size(), 1u);
}

TEST_F(ModelTest, WhatAKilledWriteOfTheLibraryLeftIsRemovedAtTheStart) {
    const auto preset = manualPreset("Wi-Fi", "Office", "192.168.1.20");
    writeLibrary(QByteArray::fromStdString("[" + nlohmann::json(preset).dump() + "]"));
    QFile leftover(supportDir() + "/.presets.json.k3j9.tmp");
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("[{\"id\": \"6F1C");
    leftover.close();
    makeModel();
    EXPECT_EQ(model->presets().size(), 1u);
    EXPECT_FALSE(QFile::exists(leftover.fileName()));
}

TEST_F(ModelTest, TheLibraryIsWrittenOnlyWhenItChanged) {
    // Written by another build, in another layout: a write would show as a change of the bytes.
    PresetLibrary library;
    library.presets = {manualPreset("Wi-Fi", "Office", "192.168.1.20")};
    const QByteArray stored = QByteArray::fromStdString(nlohmann::json(library).dump());
    writeLibrary(stored);
    makeModel();
    EXPECT_TRUE(model->readyToQuit());
    model.reset();
    EXPECT_EQ(readLibraryAsItIs(), stored);
    EXPECT_TRUE(ui->confirmations.empty());
}

TEST_F(ModelTest, ADamagedSettingsFileIsSetAsideAndSaidOnce) {
    const QString settings = Defaults::folder() + "/Vantrel.json";
    const QByteArray damaged = R"({"projectors.hosts": ["127.0.0.3", "127.0.0.9"], "showPing": true,})";
    ASSERT_TRUE(QDir().mkpath(Defaults::folder()));
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    Defaults::setFolder(Defaults::folder());  // read afresh, as at a start
    makeModel();
    ASSERT_TRUE(eventually([&] { return ui->alerts.size() == 1; }));
    const std::string& said = ui->alerts.front().informative;
    EXPECT_NE(said.find("Vantrel couldn’t read its settings (the file isn’t valid JSON)"), std::string::npos) << said;
    EXPECT_FALSE(model->showPing());  // the defaults
    // The projectors it listed are in the copy it names.
    const QStringList kept = QDir(Defaults::folder()).entryList({"Vantrel.json.unreadable-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_NE(said.find(kept.front().toStdString()), std::string::npos) << said;
    QFile aside(Defaults::folder() + "/" + kept.front());
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damaged);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui->alerts.size(), 1u);
}

TEST_F(ModelTest, SettingsThatCannotBeSavedAreSaidAndQuittingAsks) {
    makeModel();
    const QString settings = Defaults::folder() + "/Vantrel.json";
    // Folders where the files should be make every write fail.
    Defaults::flush();
    QFile::remove(settings);
    ASSERT_TRUE(QDir().mkpath(settings));
    model->setShowPing(true);
    ASSERT_TRUE(eventually([&] { return model->saveNotice().has_value(); }));  // written at the end of the turn
    EXPECT_EQ(*model->saveNotice(), "Couldn't save the settings — Is a directory");
    EXPECT_TRUE(model->showPing());  // memory keeps the change

    ui->confirmAnswers = {false};
    EXPECT_FALSE(model->readyToQuit());
    ASSERT_EQ(ui->confirmations.size(), 1u);
    EXPECT_EQ(ui->confirmations.back().message, "Your latest settings couldn’t be saved.");
    EXPECT_EQ(ui->confirmations.back().informative,
              "Vantrel can’t write its settings in “" + QDir(Defaults::folder()).absolutePath().toStdString() +
                  "”. If you quit now, the changes since the last successful save will be lost.");

    // The library too: one question for both, naming both places.
    ASSERT_TRUE(QDir().mkpath(libraryPath()));
    model->addPreset("Wi-Fi", false);
    ui->confirmAnswers = {false};
    EXPECT_FALSE(model->readyToQuit());
    ASSERT_EQ(ui->confirmations.size(), 2u);
    EXPECT_EQ(ui->confirmations.back().message, "Your latest changes couldn’t be saved.");
    EXPECT_NE(ui->confirmations.back().informative.find("its preset library in “" + QDir(supportDir()).absolutePath().toStdString() +
                                                          "” or its settings in “"),
              std::string::npos)
        << ui->confirmations.back().informative;

    // Both kinds are in the notice, a line each; writes that work again take their lines away, one kind
    // after the other; then quitting asks nothing.
    EXPECT_EQ(*model->saveNotice(), "Couldn't save the preset library — Is a directory\n"
                                    "Couldn't save the settings — Is a directory");
    ASSERT_TRUE(QDir(settings).removeRecursively());
    Defaults::flush();
    ASSERT_TRUE(model->saveNotice().has_value());
    EXPECT_EQ(*model->saveNotice(), "Couldn't save the preset library — Is a directory");
    ASSERT_TRUE(QDir(libraryPath()).removeRecursively());
    EXPECT_TRUE(model->readyToQuit());
    EXPECT_FALSE(model->saveNotice().has_value());
    EXPECT_EQ(ui->confirmations.size(), 2u);
    EXPECT_EQ(Defaults::boolValue("showPing"), true);
}

TEST_F(ModelTest, EmptyLibraryFileSaysSo) {
    writeLibrary(QByteArray("\n"));
    makeModel();
    ASSERT_TRUE(eventually([&] { return ui->alerts.size() == 1; }));
    EXPECT_NE(ui->alerts.front().informative.find("(the file is empty)"), std::string::npos)
        << ui->alerts.front().informative;
}

TEST_F(ModelTest, ActivePingGroupFallsBackToTheFirstList) {
    PresetLibrary library;
    library.pingGroups = {PingGroup{Uuid::random(), "A", {}}, PingGroup{Uuid::random(), "B", {}}};
    writeLibrary(QByteArray::fromStdString(*PresetLibrary::encode(library)));
    Defaults::set("activePingGroup", QString::fromStdString(Uuid::random().string()));
    makeModel();
    EXPECT_EQ(model->activePingGroup(), library.pingGroups.front().id);
    EXPECT_EQ(Defaults::stringValue("activePingGroup")->toStdString(), library.pingGroups.front().id.string());
}

TEST_F(ModelTest, RequireTouchIDDefaultsOnAndIsStoredAsABoolean) {
    makeModel();
    EXPECT_TRUE(model->requireTouchID());
    model->setRequireTouchID(false);
    EXPECT_EQ(Defaults::boolValue("requireTouchID"), false);
}

// ---- Development hooks ---------------------------------------------------------------------------

TEST_F(ModelTest, SelectHookWaitsForTheServiceToBeListed) {
    hooks.insert("CORVALE_SELECT", "Wi-Fi");
    model = std::make_unique<AppModel>(environment());
    EXPECT_FALSE(model->selection());
    EXPECT_EQ(model->pendingSelection(), std::optional<std::string>("Wi-Fi"));
    waitForRefresh();
    EXPECT_EQ(model->selection(), SidebarItem::service("Wi-Fi"));
    EXPECT_FALSE(model->pendingSelection());
}

TEST_F(ModelTest, SelectHookPrefersAToolOverAPlannedVLAN) {
    PresetLibrary library;
    library.plannedVLANs = {PlannedVLAN{Uuid::random(), "Console", 20, std::nullopt},
                            PlannedVLAN{Uuid::random(), "Lighting", 30, std::nullopt}};
    writeLibrary(QByteArray::fromStdString(*PresetLibrary::encode(library)));
    hooks.insert("CORVALE_SELECT", "Console");
    makeModel();
    EXPECT_EQ(model->selection(), SidebarItem::plain(SidebarItem::Kind::console));

    model.reset();
    hooks.insert("CORVALE_SELECT", "Lighting");
    makeModel();
    EXPECT_EQ(model->selection(), SidebarItem::plannedVLAN(library.plannedVLANs[1].id));
}

TEST_F(ModelTest, OpenHookForMatrixNeedsBrandAndAddress) {
    struct Case {
        const char* value;
        std::optional<MatrixRequest> request;
    };
    const Case cases[] = {
        {"matrix=kramer@10.0.0.9", MatrixRequest{"10.0.0.9", Matrix::Brand::kramer}},
        {"matrix=EXTRON@10.0.0.8", MatrixRequest{"10.0.0.8", Matrix::Brand::extron}},
        {"matrix=10.0.0.9", std::nullopt},
        {"matrix=sony@10.0.0.9", std::nullopt},
        {"matrix=@10.0.0.9", std::nullopt},
        {"qsys", std::nullopt},
    };
    for (const auto& c : cases) {
        model.reset();
        hooks = QProcessEnvironment();
        hooks.insert("CORVALE_OPEN", c.value);
        // A later hook (1.5 s against the open hook's 1.0 s): once it has fired, so has the open hook,
        // however slowly the timers came round.
        hooks.insert("CORVALE_NEW_VLAN", "1");
        makeModel();
        const auto before = model->selection();
        ASSERT_TRUE(eventually([&] { return model->showNewVLAN(); })) << c.value;
        EXPECT_EQ(model->matrixRequest(), c.request) << c.value;
        if (c.request)
            EXPECT_EQ(model->selection(), SidebarItem::plain(SidebarItem::Kind::matrix)) << c.value;
        else
            EXPECT_EQ(model->selection(), before) << c.value;
    }
}

TEST_F(ModelTest, OpenHookSetsTheAddressThenTheSelection) {
    hooks.insert("CORVALE_OPEN", "qsys=10.1.1.5");
    makeModel();
    ASSERT_TRUE(eventually([&] { return model->hostRequest(SidebarItem::Kind::qsys).has_value(); }));
    EXPECT_EQ(model->hostRequest(SidebarItem::Kind::qsys), std::optional<std::string>("10.1.1.5"));
    EXPECT_EQ(model->selection(), SidebarItem::plain(SidebarItem::Kind::qsys));
}

// ---- Refresh -------------------------------------------------------------------------------------

TEST_F(ModelTest, RefreshReadsTheSimulatedMac) {
    makeModel();
    const auto lan = service("USB 10/100/1000 LAN");
    ASSERT_TRUE(lan);
    EXPECT_EQ(lan->device, std::optional<std::string>("en7"));
    EXPECT_EQ(lan->state().kind, LinkState::Kind::connected);
    EXPECT_EQ(model->serviceOrder().front(), "USB 10/100/1000 LAN");
    ASSERT_EQ(model->vlans().size(), 1u);
    EXPECT_EQ(model->vlans().front().name, "Stage");
    EXPECT_TRUE(model->vlanCapable().contains("en7"));
    // With nothing selected, the refresh picks the default service.
    EXPECT_TRUE(model->selection());
}

TEST_F(ModelTest, OverlappingRefreshesReadOneSnapshot) {
    makeModel();
    mac.clearLog();
    QSignalSpy refreshed(model.get(), &AppModel::refreshed);
    model->refresh();
    model->refresh();
    model->refresh();
    waitForRefresh();
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(countCalls(mac, "-listallnetworkservices"), 1);
}

TEST_F(ModelTest, AnUnchangedSnapshotPublishesNothing) {
    makeModel();
    QSignalSpy services(model.get(), &AppModel::servicesChanged);
    QSignalSpy order(model.get(), &AppModel::serviceOrderChanged);
    QSignalSpy selection(model.get(), &AppModel::selectionChanged);
    refreshNow();
    EXPECT_EQ(services.count(), 0);
    EXPECT_EQ(order.count(), 0);
    EXPECT_EQ(selection.count(), 0);
}

// ---- Apply ---------------------------------------------------------------------------------------

TEST_F(ModelTest, ApplyingAManualPresetChangesTheMac) {
    // The follow-up refresh is held here, so that it can't fall while the first one still runs.
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> scheduled;
    auto env = environment();
    env.followUpRefreshDelay = std::chrono::milliseconds(2000);
    env.schedule = [&](std::chrono::milliseconds delay, std::function<void()> action) {
        scheduled.emplace_back(delay, std::move(action));
    };
    makeModel(std::move(env));
    const auto preset = manualPreset("USB 10/100/1000 LAN", "Show", "10.0.50.20", "/24", "10.0.50.1");
    model->setPresets({preset});
    ui->answerPassword(adminUser(), adminPassword, true);
    mac.clearLog();

    model->apply(preset);

    const auto lan = stateService(mac.dump(), "USB 10/100/1000 LAN");
    ASSERT_FALSE(lan.is_null());
    EXPECT_EQ(lan["mode"], "manual");
    EXPECT_EQ(lan["ip"], "10.0.50.20");
    EXPECT_EQ(lan["mask"], "255.255.255.0");
    EXPECT_EQ(lan["router"], "10.0.50.1");
    ASSERT_TRUE(model->banner());
    EXPECT_EQ(model->banner()->text, "Applied “Show” to USB 10/100/1000 LAN.");
    ASSERT_EQ(ui->passwordAsks.size(), 1u);
    EXPECT_EQ(ui->passwordAsks.front().verb, "apply “Show” to USB 10/100/1000 LAN");
    EXPECT_FALSE(ui->passwordAsks.front().retry);
    EXPECT_FALSE(model->busy());
    settleKeychain();
    EXPECT_TRUE(model->hasSavedPassword());  // remembered

    // Read at once, and again two seconds later.
    waitForRefresh();
    EXPECT_EQ(countCalls(mac, "-listallnetworkservices"), 1);
    EXPECT_EQ(model->activePreset("USB 10/100/1000 LAN"), preset);
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled.front().first, std::chrono::milliseconds(2000));
    scheduled.front().second();
    waitForRefresh();
    EXPECT_EQ(countCalls(mac, "-listallnetworkservices"), 2);
    // The banner goes away by itself.
    EXPECT_TRUE(eventually([&] { return !model->banner(); }));
}

TEST_F(ModelTest, AHostileServiceNameArrivesAsOneArgument) {
    const std::string hostile = "Show'Net \"$(touch pwned)\"; `id` && rm";
    ASSERT_EQ(mac.ctl({"rename-service", "Wi-Fi", QString::fromStdString(hostile)}).exitCode, 0);
    makeModel();
    ASSERT_TRUE(service(hostile));
    const auto preset = manualPreset(hostile, "Hostile", "172.16.0.9");
    ui->answerPassword(adminUser(), adminPassword);
    model->apply(preset);
    const auto changed = stateService(mac.dump(), hostile);
    ASSERT_FALSE(changed.is_null());
    EXPECT_EQ(changed["ip"], "172.16.0.9");
    EXPECT_FALSE(QFile::exists("pwned"));
}

TEST_F(ModelTest, ASavedWrongPasswordIsDeletedAndThePromptRetries) {
    onKeychainThread([&] { return Keychain::save({adminUser(), "outdated"}); });
    makeModel();
    EXPECT_TRUE(model->hasSavedPassword());
    const auto preset = manualPreset("Wi-Fi", "Office", "192.168.7.7");
    ui->answerPassword(adminUser(), "still wrong");
    ui->answerPassword(adminUser(), adminPassword, true);

    model->apply(preset);

    ASSERT_EQ(ui->passwordAsks.size(), 2u);
    EXPECT_TRUE(ui->passwordAsks[0].retry);
    EXPECT_TRUE(ui->passwordAsks[1].retry);
    EXPECT_EQ(stateService(mac.dump(), "Wi-Fi")["ip"], "192.168.7.7");
    // The refused item went; the typed one that worked was remembered.
    settleKeychain();
    EXPECT_TRUE(model->hasSavedPassword());
    EXPECT_EQ(onKeychainThread([&] { return Keychain::load(); })->password, adminPassword);
}

TEST_F(ModelTest, CancellingThePromptEndsQuietly) {
    makeModel();
    const auto before = mac.dump();
    ui->answerCancel();
    model->apply(manualPreset("Wi-Fi", "Office", "192.168.7.7"));
    EXPECT_EQ(mac.dump()["services"], before["services"]);
    EXPECT_TRUE(ui->alerts.empty());
    EXPECT_FALSE(model->banner());
    EXPECT_FALSE(model->busy());
}

class RefusingEvaluator : public BiometricEvaluator {
public:
    bool canEvaluateBiometrics() override { return true; }
    void evaluate(const Request&, std::function<void(bool)> reply) override {
        ++asked;
        reply(false);
    }
    int asked = 0;
};

TEST_F(ModelTest, ARefusedTouchIDCheckEndsQuietlyAndKeepsThePassword) {
    onKeychainThread([&] { return Keychain::save({adminUser(), adminPassword}); });
    auto evaluator = std::make_shared<RefusingEvaluator>();
    TouchIDGate::setEvaluator(evaluator);
    makeModel();
    model->apply(manualPreset("Wi-Fi", "Office", "192.168.7.7"));
    TouchIDGate::setEvaluator(nullptr);
    EXPECT_EQ(evaluator->asked, 1);
    EXPECT_TRUE(ui->passwordAsks.empty());
    EXPECT_TRUE(ui->alerts.empty());
    EXPECT_TRUE(model->hasSavedPassword());
    EXPECT_NE(stateService(mac.dump(), "Wi-Fi")["ip"], "192.168.7.7");
}

TEST_F(ModelTest, AValidationMessageStopsBeforeAnyPassword) {
    makeModel();
    model->apply(manualPreset("Wi-Fi", "Broken", "192.168.1.300"));
    ASSERT_EQ(ui->alerts.size(), 1u);
    EXPECT_EQ(ui->alerts.front().message, "Vantrel");
    EXPECT_EQ(ui->alerts.front().informative.rfind("“Broken” can't be applied:\n\n", 0), 0u);
    EXPECT_TRUE(ui->passwordAsks.empty());
}

TEST_F(ModelTest, AToolFailureShowsTheAlertAndNoBanner) {
    makeModel();
    ASSERT_EQ(mac.ctl({"fail-next", "networksetup:-setmanual", "** Error: The parameters were not valid."}).exitCode, 0);
    ui->answerPassword(adminUser(), adminPassword);
    model->apply(manualPreset("Wi-Fi", "Office", "192.168.7.7"));
    ASSERT_EQ(ui->alerts.size(), 1u);
    EXPECT_EQ(ui->alerts.front().informative.rfind("Couldn't apply “Office”.\n\n", 0), 0u);
    EXPECT_NE(ui->alerts.front().informative.find("not valid"), std::string::npos);
    EXPECT_FALSE(model->banner());
    settleKeychain();
    EXPECT_FALSE(model->hasSavedPassword());  // a failed run never remembers
}

TEST_F(ModelTest, AGlobalPresetMovesItsInternetServiceFirst) {
    makeModel();
    GlobalPreset global;
    global.id = Uuid::random();
    global.name = "Stage";
    global.internetService = "Wi-Fi";
    model->setGlobals({global});
    ui->answerPassword(adminUser(), adminPassword);
    model->apply(global);
    ASSERT_EQ(ui->passwordAsks.size(), 1u);
    EXPECT_EQ(ui->passwordAsks.front().verb, "apply “Stage” to the service order");
    EXPECT_EQ(mac.dump()["services"][0]["name"], "Wi-Fi");
}

TEST_F(ModelTest, ForgettingThePasswordEmptiesTheKeychain) {
    onKeychainThread([&] { return Keychain::save({adminUser(), adminPassword}); });
    makeModel();
    model->forgetSavedPassword();
    settleKeychain();
    EXPECT_FALSE(model->hasSavedPassword());
    EXPECT_FALSE(onKeychainThread([&] { return Keychain::exists(Keychain::currentService); }));
    ASSERT_TRUE(model->banner());
    EXPECT_EQ(model->banner()->text, "Saved password removed from the keychain.");
}

// A keychain that cannot be asked has not removed anything: that is an error, not "no item".
TEST_F(ModelTest, ForgettingThePasswordWithTheKeychainOutOfReachSaysSo) {
    onKeychainThread([&] { return Keychain::save({adminUser(), adminPassword}); });
    makeModel();
    ASSERT_TRUE(model->hasSavedPassword());
    keychain->setUnreachable(true);
    model->forgetSavedPassword();
    settleKeychain();
    EXPECT_TRUE(model->hasSavedPassword());
    ASSERT_TRUE(model->banner());
    EXPECT_TRUE(model->banner()->isError);
    EXPECT_EQ(model->banner()->text, "Couldn't remove the saved password from the keychain.");

    keychain->setUnreachable(false);
    model->forgetSavedPassword();
    settleKeychain();
    EXPECT_FALSE(model->hasSavedPassword());
}

// ---- Renames ----------------------------------------------------------------------------------------

TEST_F(ModelTest, ARenamedServiceTakesItsPresetsHiddenFlagAndInternetService) {
    makeModel();
    const auto preset = manualPreset("Wi-Fi", "Office", "192.168.7.7");
    model->setPresets({preset});
    GlobalPreset global{Uuid::random(), "Show", {preset.id}, std::nullopt, std::string("Wi-Fi")};
    model->setGlobals({global});
    model->setHidden("Wi-Fi", true);

    ASSERT_EQ(mac.ctl({"rename-service", "Wi-Fi", "Airport"}).exitCode, 0);
    refreshNow();

    EXPECT_EQ(model->presets().front().service, "Airport");
    EXPECT_EQ(model->globals().front().internetService, std::optional<std::string>("Airport"));
    EXPECT_TRUE(model->hiddenServices().contains("Airport"));
    EXPECT_FALSE(model->hiddenServices().contains("Wi-Fi"));
    EXPECT_EQ(Defaults::stringList("hiddenServices"), QStringList{"Airport"});
    ASSERT_TRUE(model->banner());
    EXPECT_EQ(model->banner()->text, "“Wi-Fi” is now “Airport” — its presets moved with it.");
    const auto known = Defaults::textMap("knownServiceDevices");
    EXPECT_EQ(known.at("Airport"), "en0");
    EXPECT_FALSE(known.contains("Wi-Fi"));
}

}  // namespace
