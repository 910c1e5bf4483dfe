// The model's console devices, Wake-on-LAN, the bridge check's capture, temporary aliases and local subnets.
#include "Support/ModelHarness.h"

#include "Console/ConsoleManager.h"
#include "Console/ConsoleSecrets.h"
#include "Support/FakeConsoleConnection.h"
#include "Support/FakeNetwork.h"
#include "Library/PresetLibrary.h"
#include "Platform/PrivilegedRunner.h"
#include "Console/WakeOnLAN.h"
#include "Support/KeychainSupport.h"

namespace {

using Kind = LinkState::Kind;

ConsoleDevice consoleDevice(const std::string& name, const std::optional<std::string>& mac = std::nullopt) {
    ConsoleDevice device;
    device.id = Uuid::random();
    device.name = name;
    device.host = "10.0.0." + std::to_string(name.size());
    device.port = 4352;
    device.mac = mac;
    return device;
}

std::vector<std::string> notes(const ConsoleSession& session) {
    std::vector<std::string> out;
    for (const auto& entry : session.log()) out.push_back(entry.note.value_or(QString()).toStdString());
    return out;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The model with a hand-made network, and every privileged task recorded before the stand-in runs it.
class DevicesTest : public ModelTest {
protected:
    AppModel& makeDevicesModel(std::vector<ServiceInfo> services) {
        network->setServices(std::move(services));
        auto env = environment();
        FakeNetwork::install(env, network);
        recordTasks(env);
        return makeModel(std::move(env));
    }

    // The model on the simulated Mac, with every privileged task recorded.
    AppModel& makeSimulatedModel() {
        auto env = environment();
        recordTasks(env);
        return makeModel(std::move(env));
    }

    void recordTasks(AppModel::Environment& env) {
        env.runPrivileged = [tasks = tasks](const PrivilegedTask& task,
                                            const std::optional<Keychain::Credentials>& credentials,
                                            const AppleScriptHost::Limits& limits) {
            tasks->push_back(task);
            return PrivilegedRunner::run(task, credentials, limits);
        };
    }

    std::string ifconfig(const QString& device) const { return mac.run(SimulatedMac::ifconfig(), {device}).out; }
    std::string bannerText() const { return model->banner() ? model->banner()->text : std::string(); }

    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    std::shared_ptr<std::vector<PrivilegedTask>> tasks = std::make_shared<std::vector<PrivilegedTask>>();
};

// ---- Console devices ------------------------------------------------------------------------------

TEST_F(DevicesTest, ConsoleBindingReadsAndWritesTheLiveRecord) {
    makeSimulatedModel();
    const auto first = consoleDevice("Projector");
    const auto second = consoleDevice("Switcher");
    model->setConsoleDevices({first, second});
    EXPECT_FALSE(model->consoleBinding(Uuid::random()));

    auto binding = model->consoleBinding(second.id);
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->get(), second);

    // A change made elsewhere shows through the binding.
    auto renamed = second;
    renamed.name = "Main switcher";
    model->setConsoleDevices({first, renamed});
    EXPECT_EQ(binding->get(), renamed);

    // A write replaces the whole record in place, publishes and saves.
    QSignalSpy changed(model.get(), &AppModel::consoleDevicesChanged);
    auto edited = renamed;
    edited.port = 23;
    edited.transport = ConsoleDevice::Transport::telnet;
    binding->set(edited);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model->consoleDevices(), (std::vector<ConsoleDevice>{first, edited}));
    const auto saved = PresetLibrary::decode(readLibrary().toStdString());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.value().consoleDevices, model->consoleDevices());

    // Once the device is gone, reads give the copy taken when the binding was made and writes are dropped.
    model->setConsoleDevices({first});
    EXPECT_EQ(binding->get(), second);
    changed.clear();
    binding->set(edited);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(model->consoleDevices(), std::vector<ConsoleDevice>{first});
}

TEST_F(DevicesTest, DeletingAConnectedDeviceDisconnectsItAndForgetsItsOwnPasswordOnly) {
    makeSimulatedModel();
    const auto keep = consoleDevice("Keep");
    const auto doomed = consoleDevice("Projector", "AA:BB:CC:DD:EE:FF");
    const auto after = consoleDevice("After");
    model->setConsoleDevices({keep, doomed, after});
    onKeychainThread([&] { return ConsoleSecrets::set("lamp", doomed.id.string()); });
    onKeychainThread([&] { return ConsoleSecrets::set("lamp", "mac:aa:bb:cc:dd:ee:ff"); });
    onKeychainThread([&] { return ConsoleSecrets::set("other", keep.id.string()); });

    int cancels = 0;
    std::vector<QPointer<FakeConsoleConnection>> links;
    ConsoleSession* session = model->console()->session(doomed.id);
    session->setConnectionFactory(FakeConsoleConnection::factory(&cancels, &links));
    session->connect(doomed);
    ASSERT_EQ(links.size(), 1u);
    emit links.front()->ready();
    ASSERT_TRUE(session->hasConnection());
    session->clearLog();

    model->deleteConsoleDevice(doomed.id);

    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(session->hasConnection());
    EXPECT_EQ(session->state().kind, ConsoleSession::State::Kind::disconnected);
    EXPECT_EQ(notes(*session), std::vector<std::string>{"Disconnected."});
    EXPECT_EQ(model->console()->session(doomed.id), session);  // the session stays, disconnected

    EXPECT_EQ(model->consoleDevices(), (std::vector<ConsoleDevice>{keep, after}));
    const auto saved = PresetLibrary::decode(readLibrary().toStdString());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.value().consoleDevices, model->consoleDevices());

    // The password under the device's id (upper-case UUID text) goes; the MAC copy and other devices' stay.
    settleKeychain();
    EXPECT_FALSE(keychain->stored(ConsoleSecrets::service, doomed.id.string()));
    EXPECT_EQ(keychain->stored(ConsoleSecrets::service, "mac:aa:bb:cc:dd:ee:ff"), "lamp");
    EXPECT_EQ(keychain->stored(ConsoleSecrets::service, keep.id.string()), "other");
}

TEST_F(DevicesTest, DeletingAnIdleDeviceLogsNothingButStillForgetsItsPassword) {
    makeSimulatedModel();
    const auto device = consoleDevice("Display");
    model->setConsoleDevices({device});
    onKeychainThread([&] { return ConsoleSecrets::set("secret", device.id.string()); });

    model->deleteConsoleDevice(device.id);

    EXPECT_TRUE(model->console()->session(device.id)->log().empty());
    EXPECT_TRUE(model->consoleDevices().empty());
    settleKeychain();
    EXPECT_FALSE(keychain->stored(ConsoleSecrets::service, device.id.string()));

    // An identifier that names no device only clears that identifier's password.
    const auto stray = Uuid::random();
    onKeychainThread([&] { return ConsoleSecrets::set("left over", stray.string()); });
    model->setConsoleDevices({consoleDevice("Other")});
    const auto before = model->consoleDevices();
    model->deleteConsoleDevice(stray);
    EXPECT_EQ(model->consoleDevices(), before);
    settleKeychain();
    EXPECT_FALSE(keychain->stored(ConsoleSecrets::service, stray.string()));
}

TEST_F(DevicesTest, ConsoleSecretsReplaceOrRemoveOneAccount) {
    onKeychainThread([&] { return ConsoleSecrets::set("  with blanks ", "ACCOUNT-1"); });
    onKeychainThread([&] { return ConsoleSecrets::set("kept", "ACCOUNT-2"); });
    const auto items = keychain->items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], (MemoryKeychainBackend::StoredItem{"app.brenmoor.Vantrel.console", "ACCOUNT-1",
                                                           "Vantrel console device password", "  with blanks "}));

    onKeychainThread([&] { return ConsoleSecrets::set("new", "ACCOUNT-1"); });
    EXPECT_EQ(keychain->stored(ConsoleSecrets::service, "ACCOUNT-1"), "new");

    // Empty and absent values both remove the item and store none.
    onKeychainThread([&] { return ConsoleSecrets::set("", "ACCOUNT-1"); });
    EXPECT_FALSE(keychain->stored(ConsoleSecrets::service, "ACCOUNT-1"));
    onKeychainThread([&] { return ConsoleSecrets::set(std::nullopt, "ACCOUNT-2"); });
    EXPECT_TRUE(keychain->items().empty());
    onKeychainThread([&] { return ConsoleSecrets::set(std::nullopt, "ACCOUNT-3"); });  // nothing there: no error
    EXPECT_TRUE(keychain->items().empty());
}

// ---- Wake-on-LAN ----------------------------------------------------------------------------------

TEST_F(DevicesTest, WakeOnLANGoesOutOncePerConnectedInterface) {
    makeDevicesModel({fakeService("Ethernet", "en7", Kind::connected, "10.0.0.2", "255.255.255.0"),
                      fakeService("Wi-Fi", "en0", Kind::connected, "192.168.0.42", "255.255.255.0")});

    EXPECT_TRUE(model->sendWakeOnLAN("00:11:22:33:44:55"));

    // Six 0xFF bytes, then the address sixteen times.
    std::vector<std::uint8_t> expected(6, 0xFF);
    for (int i = 0; i < 16; ++i) expected.insert(expected.end(), {0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
    ASSERT_EQ(wol->sent.size(), 2u);
    EXPECT_EQ(wol->sent[0].packet, expected);
    EXPECT_EQ(wol->sent[0].packet.size(), 102u);
    EXPECT_EQ(wol->sent[0].device, "en7");
    EXPECT_EQ(wol->sent[0].sourceIP, "10.0.0.2");
    EXPECT_EQ(wol->sent[1].packet, expected);
    EXPECT_EQ(wol->sent[1].device, "en0");
    EXPECT_EQ(wol->sent[1].sourceIP, "192.168.0.42");
    EXPECT_EQ(bannerText(), "Sent Wake-on-LAN to 00:11:22:33:44:55 on 2 interfaces.");

    // One interface: singular; the address is shown as typed.
    network->setServices({fakeService("Ethernet", "en7", Kind::connected, "10.0.0.2", "255.255.255.0")});
    refreshNow();
    wol->sent.clear();
    EXPECT_TRUE(model->sendWakeOnLAN("aa-bb-cc-dd-ee-ff"));
    ASSERT_EQ(wol->sent.size(), 1u);
    EXPECT_EQ(wol->sent[0].packet, *WakeOnLAN::packet("AABBCCDDEEFF"));
    EXPECT_EQ(bannerText(), "Sent Wake-on-LAN to aa-bb-cc-dd-ee-ff on 1 interface.");
}

TEST_F(DevicesTest, WakeOnLANRefusesAnAddressWithoutTwelveHexDigits) {
    makeDevicesModel({fakeService("Ethernet", "en7", Kind::connected, "10.0.0.2", "255.255.255.0")});
    for (const char* text : {"00-11-22-33-44", "00:11:22:33:44:55:66", "", "zz:zz:zz:zz:zz:zz"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(model->sendWakeOnLAN(text));
    }
    EXPECT_TRUE(wol->sent.empty());
    EXPECT_FALSE(model->banner());
}

TEST_F(DevicesTest, WakeOnLANUsesOnlyServicesWithLinkDeviceAndAddress) {
    const struct {
        ServiceInfo service;
        bool sends;
    } cases[] = {
        {fakeService("Link, no interface address", "en1", Kind::noAddress, "10.0.1.2", "255.255.255.0"), true},
        {fakeService("Self-assigned", "en2", Kind::selfAssigned, "169.254.20.7", "255.255.0.0"), true},
        {fakeService("Connected", "en3", Kind::connected, "10.0.3.2", std::nullopt), true},
        {fakeService("Disabled", "en4", Kind::disabled, "10.0.4.2", "255.255.255.0"), false},
        {fakeService("No link", "en5", Kind::noLink, "10.0.5.2", "255.255.255.0"), false},
        {fakeService("Unplugged", "en6", Kind::adapterMissing, "10.0.6.2", "255.255.255.0"), false},
        {fakeService("No device", std::nullopt, Kind::connected, "10.0.7.2", "255.255.255.0"), false},
        {fakeService("Link, no address anywhere", "en8", Kind::noAddress, std::nullopt, std::nullopt), false},
    };
    std::vector<ServiceInfo> services;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        services.push_back(c.service);
        if (c.sends) expected.push_back(*c.service.device);
    }
    makeDevicesModel(services);
    ASSERT_EQ(model->services().size(), std::size(cases));
    EXPECT_EQ(model->services()[0].state().kind, Kind::noAddress);

    EXPECT_TRUE(model->sendWakeOnLAN("00:11:22:33:44:55"));
    std::vector<std::string> devices;
    for (const auto& sent : wol->sent) devices.push_back(sent.device);
    EXPECT_EQ(devices, expected);
    EXPECT_EQ(bannerText(), "Sent Wake-on-LAN to 00:11:22:33:44:55 on 3 interfaces.");
}

TEST_F(DevicesTest, WakeOnLANCountsOnlyPacketsThatWentOut) {
    makeDevicesModel({fakeService("Ethernet", "en7", Kind::connected, "10.0.0.2", "255.255.255.0"),
                      fakeService("Wi-Fi", "en0", Kind::connected, "192.168.0.42", "255.255.255.0"),
                      fakeService("Stage", "vlan0", Kind::connected, "10.100.10.5", "255.255.255.0")});
    wol->failingDevices = {"en0"};
    EXPECT_TRUE(model->sendWakeOnLAN("00:11:22:33:44:55"));
    EXPECT_EQ(bannerText(), "Sent Wake-on-LAN to 00:11:22:33:44:55 on 2 interfaces.");

    // When nothing went out there is no success to report.
    wol->sent.clear();
    wol->failingDevices = {"en7", "en0", "vlan0"};
    QSignalSpy banners(model.get(), &AppModel::bannerChanged);
    EXPECT_FALSE(model->sendWakeOnLAN("00:11:22:33:44:55"));
    EXPECT_EQ(banners.count(), 0);

    // Nor without any usable interface.
    wol->failingDevices.clear();
    network->setServices({fakeService("Wi-Fi", "en0", Kind::noLink, "192.168.0.42", "255.255.255.0")});
    refreshNow();
    banners.clear();
    EXPECT_FALSE(model->sendWakeOnLAN("00:11:22:33:44:55"));
    EXPECT_TRUE(wol->sent.empty());
    EXPECT_EQ(banners.count(), 0);
}

TEST_F(DevicesTest, WakeOnLANFollowsTheSimulatedMac) {
    makeSimulatedModel();
    EXPECT_TRUE(model->sendWakeOnLAN("00:11:22:33:44:55"));
    std::set<std::pair<std::string, std::string>> sent;
    for (const auto& s : wol->sent) sent.insert({s.device, s.sourceIP});
    const std::set<std::pair<std::string, std::string>> all = {
        {"en7", "192.168.1.20"}, {"en8", "10.10.0.5"}, {"vlan0", "10.100.10.5"}, {"en0", "192.168.0.42"}};
    EXPECT_EQ(sent, all);  // the disabled Thunderbolt Bridge never sends
    EXPECT_EQ(bannerText(), "Sent Wake-on-LAN to 00:11:22:33:44:55 on 4 interfaces.");

    // Pulling Wi-Fi's cable takes it out at the next refresh.
    ASSERT_EQ(mac.ctl({"link", "en0", "down"}).exitCode, 0);
    refreshNow();
    wol->sent.clear();
    EXPECT_TRUE(model->sendWakeOnLAN("00:11:22:33:44:55"));
    EXPECT_EQ(wol->sent.size(), 3u);
    for (const auto& s : wol->sent) EXPECT_NE(s.device, "en0");
}

// ---- The bridge check's capture -------------------------------------------------------------------

TEST_F(DevicesTest, CaptureRunsTheReadyMadeScriptWithAdministratorRights) {
    makeSimulatedModel();
    const std::string marker = mac.path("capture-started");
    const std::string script = "echo listening > '" + marker + "'";
    const struct {
        std::vector<std::string> ports;
        std::string label;
    } cases[] = {
        {{"P", "Q"}, "P and Q"},
        {{"P"}, "P"},
        {{"Ethernet", "Wi-Fi", "Stage"}, "Ethernet and Wi-Fi and Stage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        waitForRefresh();
        tasks->clear();
        ui->passwordAsks.clear();
        QFile::remove(QString::fromStdString(marker));
        ui->answerPassword(adminUser(), adminPassword);

        EXPECT_TRUE(model->startCaptures(script, c.ports));

        ASSERT_EQ(tasks->size(), 1u);
        const PrivilegedTask expected{{}, "listen to network traffic on " + c.label + " for a bridge check", script};
        EXPECT_EQ(tasks->front(), expected);
        ASSERT_EQ(ui->passwordAsks.size(), 1u);
        EXPECT_EQ(ui->passwordAsks.front().verb, expected.verb);
        EXPECT_EQ(bannerText(), "Bridge check listening on " + c.label + "\u2026");
        EXPECT_EQ(SimulatedMac::readFile(marker), "listening\n");
    }
    EXPECT_TRUE(ui->alerts.empty());
}

TEST_F(DevicesTest, CaptureThatFailsOrIsCancelledReportsFalse) {
    makeSimulatedModel();
    ui->answerPassword(adminUser(), adminPassword);
    EXPECT_FALSE(model->startCaptures("echo 'tcpdump: en9: No such device exists' >&2; exit 1", {"P"}));
    ASSERT_EQ(ui->alerts.size(), 1u);
    EXPECT_EQ(ui->alerts[0].informative, "Couldn't start the bridge check.\n\ntcpdump: en9: No such device exists");

    ui->answerCancel();
    EXPECT_FALSE(model->startCaptures("true", {"P"}));
    EXPECT_EQ(ui->alerts.size(), 1u);  // cancelling shows nothing
    EXPECT_FALSE(model->banner());
}

// ---- Temporary aliases ----------------------------------------------------------------------------

TEST_F(DevicesTest, TemporaryAliasIsAddedToTheInterfaceAndListed) {
    makeSimulatedModel();
    QSignalSpy changed(model.get(), &AppModel::tempAliasesChanged);
    ui->answerPassword(adminUser(), adminPassword);

    EXPECT_TRUE(model->addTempAlias("USB 10/100/1000 LAN", "en7", "10.200.0.5", "255.255.255.0"));

    ASSERT_EQ(tasks->size(), 1u);
    const PrivilegedTask expected{{{"/sbin/ifconfig", "en7", "alias", "10.200.0.5", "netmask", "255.255.255.0"}},
                                  "add the temporary address 10.200.0.5 to USB 10/100/1000 LAN",
                                  std::nullopt};
    EXPECT_EQ(tasks->front(), expected);
    EXPECT_EQ(bannerText(), "Added 10.200.0.5 to USB 10/100/1000 LAN until the next restart or network change.");
    EXPECT_EQ(model->tempAliases(),
              (std::vector<AppModel::TempAlias>{{"USB 10/100/1000 LAN", "en7", "10.200.0.5", "255.255.255.0"}}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(contains(ifconfig("en7"), "\tinet 10.200.0.5 netmask 0xffffff00 broadcast 10.200.0.255\n"));
}

TEST_F(DevicesTest, TemporaryAliasOfAKnownAddressReplacesItsEntry) {
    makeSimulatedModel();
    for (const char* ip : {"10.200.0.5", "10.201.0.5"}) {
        waitForRefresh();
        ui->answerPassword(adminUser(), adminPassword);
        ASSERT_TRUE(model->addTempAlias("USB 10/100/1000 LAN", "en7", ip, "255.255.255.0"));
    }
    waitForRefresh();
    ui->answerPassword(adminUser(), adminPassword);
    ASSERT_TRUE(model->addTempAlias("Wi-Fi", "en0", "10.200.0.5", "255.255.0.0"));
    EXPECT_EQ(model->tempAliases(), (std::vector<AppModel::TempAlias>{
                                        {"USB 10/100/1000 LAN", "en7", "10.201.0.5", "255.255.255.0"},
                                        {"Wi-Fi", "en0", "10.200.0.5", "255.255.0.0"},
                                    }));
}

TEST_F(DevicesTest, TemporaryAliasThatFailsOrIsCancelledLeavesTheListAlone) {
    makeSimulatedModel();
    ui->answerPassword(adminUser(), adminPassword);
    ASSERT_TRUE(model->addTempAlias("USB 10/100/1000 LAN", "en7", "10.200.0.5", "255.255.255.0"));
    const auto before = model->tempAliases();
    QSignalSpy changed(model.get(), &AppModel::tempAliasesChanged);

    waitForRefresh();
    ui->answerPassword(adminUser(), adminPassword);
    EXPECT_FALSE(model->addTempAlias("Wi-Fi", "en0", "10.200.0.300", "255.255.255.0"));
    ASSERT_EQ(ui->alerts.size(), 1u);
    EXPECT_EQ(ui->alerts[0].informative, "Couldn't add 10.200.0.300 to Wi-Fi.\n\nifconfig: 10.200.0.300: bad value");

    ui->answerCancel();
    EXPECT_FALSE(model->addTempAlias("Wi-Fi", "en0", "10.200.0.5", "255.255.255.0"));
    EXPECT_EQ(ui->alerts.size(), 1u);

    EXPECT_EQ(model->tempAliases(), before);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(DevicesTest, RemovingATemporaryAliasTakesItOffOnlyWhenAllFieldsMatch) {
    makeSimulatedModel();
    const AppModel::TempAlias alias{"USB 10/100/1000 LAN", "en7", "10.200.0.5", "255.255.255.0"};
    ui->answerPassword(adminUser(), adminPassword);
    ASSERT_TRUE(model->addTempAlias(alias.service, alias.device, alias.ip, alias.mask));

    // Another mask: the address comes off the interface, but the entry is not this one and stays.
    waitForRefresh();
    tasks->clear();
    ui->answerPassword(adminUser(), adminPassword);
    auto otherMask = alias;
    otherMask.mask = "255.255.0.0";
    model->removeTempAlias(otherMask);
    ASSERT_EQ(tasks->size(), 1u);
    const PrivilegedTask expected{{{"/sbin/ifconfig", "en7", "-alias", "10.200.0.5"}},
                                  "remove the temporary address 10.200.0.5 from USB 10/100/1000 LAN",
                                  std::nullopt};
    EXPECT_EQ(tasks->front(), expected);
    EXPECT_EQ(bannerText(), "Removed 10.200.0.5 from USB 10/100/1000 LAN.");
    EXPECT_FALSE(contains(ifconfig("en7"), "10.200.0.5"));
    EXPECT_EQ(model->tempAliases(), std::vector<AppModel::TempAlias>{alias});

    // The interface no longer has it: the removal fails, is reported, and the list keeps the entry.
    waitForRefresh();
    ui->answerPassword(adminUser(), adminPassword);
    model->removeTempAlias(alias);
    ASSERT_EQ(ui->alerts.size(), 1u);
    EXPECT_EQ(ui->alerts[0].informative,
              "Couldn't remove 10.200.0.5.\n\nifconfig: ioctl (SIOCDIFADDR): Can't assign requested address");
    EXPECT_EQ(model->tempAliases(), std::vector<AppModel::TempAlias>{alias});

    // Added again and removed with the matching entry: gone from both.
    waitForRefresh();
    ui->answerPassword(adminUser(), adminPassword);
    ASSERT_TRUE(model->addTempAlias(alias.service, alias.device, alias.ip, alias.mask));
    waitForRefresh();
    ui->answerPassword(adminUser(), adminPassword);
    model->removeTempAlias(alias);
    EXPECT_TRUE(model->tempAliases().empty());
    EXPECT_FALSE(contains(ifconfig("en7"), "10.200.0.5"));

    // A cancelled removal changes nothing.
    waitForRefresh();
    ui->answerPassword(adminUser(), adminPassword);
    ASSERT_TRUE(model->addTempAlias(alias.service, alias.device, alias.ip, alias.mask));
    waitForRefresh();
    ui->answerCancel();
    model->removeTempAlias(alias);
    EXPECT_EQ(model->tempAliases(), std::vector<AppModel::TempAlias>{alias});
    EXPECT_TRUE(contains(ifconfig("en7"), "10.200.0.5"));
}

TEST_F(DevicesTest, TheSystemDropsAliasesAtANetworkChangeWithoutTheListNoticing) {
    makeSimulatedModel();
    ui->answerPassword(adminUser(), adminPassword);
    ASSERT_TRUE(model->addTempAlias("USB 10/100/1000 LAN", "en7", "10.200.0.5", "255.255.255.0"));
    ASSERT_TRUE(contains(ifconfig("en7"), "10.200.0.5"));

    ASSERT_EQ(mac.ctl({"link", "en7", "down"}).exitCode, 0);
    ASSERT_EQ(mac.ctl({"link", "en7", "up"}).exitCode, 0);
    refreshNow();
    EXPECT_FALSE(contains(ifconfig("en7"), "10.200.0.5"));
    EXPECT_EQ(model->tempAliases().size(), 1u);  // kept for this run, as the list never reads the interface
}

// ---- Local subnets --------------------------------------------------------------------------------

TEST_F(DevicesTest, LocalSubnetsAreTheConnectedServicesThenTheAliases) {
    makeDevicesModel({fakeService("Ethernet", "en7", Kind::connected, "10.0.0.2", "255.255.255.0")});
    ui->answerPassword(adminUser(), adminPassword);
    ASSERT_TRUE(model->addTempAlias("Wi-Fi", "en0", "10.200.0.5", "255.255.0.0"));

    const std::vector<AppModel::LocalSubnet> expected = {{"Ethernet", "10.0.0.2", "255.255.255.0"},
                                                         {"Wi-Fi", "10.200.0.5", "255.255.0.0"}};
    EXPECT_EQ(model->localSubnets(), expected);
    EXPECT_EQ(model->localSubnetsPrimary(), std::vector<AppModel::LocalSubnet>{expected.front()});
}

TEST_F(DevicesTest, LocalSubnetsNeedAnAddressingStateAndBothSettings) {
    makeDevicesModel({
        fakeService("Self-assigned", "en1", Kind::selfAssigned, "169.254.20.7", "255.255.0.0"),
        fakeService("No mask", "en2", Kind::connected, "10.0.2.2", std::nullopt),
        fakeService("No interface address", "en3", Kind::noAddress, "10.0.3.2", "255.255.255.0"),
        fakeService("Disabled", "en4", Kind::disabled, "10.0.4.2", "255.255.255.0"),
        fakeService("No link", "en5", Kind::noLink, "10.0.5.2", "255.255.255.0"),
        fakeService("Settings only", std::nullopt, Kind::connected, "10.0.6.2", "/24"),
        fakeService("Connected", "en7", Kind::connected, "10.0.7.2", "255.255.254.0"),
    });
    // Texts as the tool gave them, in the services' order.
    EXPECT_EQ(model->localSubnets(), (std::vector<AppModel::LocalSubnet>{
                                         {"Self-assigned", "169.254.20.7", "255.255.0.0"},
                                         {"Settings only", "10.0.6.2", "/24"},
                                         {"Connected", "10.0.7.2", "255.255.254.0"},
                                     }));

    // Read afresh each time: a service that loses its link leaves the list at the next refresh.
    network->setServices({fakeService("Connected", "en7", Kind::noLink, "10.0.7.2", "255.255.254.0")});
    refreshNow();
    EXPECT_TRUE(model->localSubnets().empty());
}

}  // namespace
