// The service list, presets in force and the adapters of paired Windows PCs.
#include "Support/ModelHarness.h"

#include "Support/FakeNetwork.h"
#include "Support/FakeRelayTransport.h"
#include "Support/LibrarySamples.h"
#include "Relay/RemoteInterface.h"

namespace {

using Kind = LinkState::Kind;

const char* kRelays = R"([{"id":"R1","name":"Stage-PC","host":"192.168.1.20","port":52830}])";

std::string adaptersJson(const std::string& ethernetName, const std::string& ethernetMac, bool carries = false) {
    return R"([{"name":")" + ethernetName + R"(","description":"Intel","mac":")" + ethernetMac +
           R"(","up":true,"speedMbps":1000,"dhcp":false,"addresses":["10.0.0.5/8"],"gateway":"10.0.0.1",)"
           R"("dns":[],"carriesThisConnection":)" + (carries ? "true" : "false") +
           R"(},{"name":"Wi-Fi 2","description":"Realtek","mac":"00-AA-BB-CC-DD-EE","up":true,"speedMbps":300,)"
           R"("dhcp":true,"addresses":["192.168.0.9/24"],"dns":[],"carriesThisConnection":false}])";
}

class ServicesTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Defaults::set(WindowsRelayService::relaysKey, QString::fromLatin1(kRelays));
    }

    AppModel& start(std::vector<ServiceInfo> services) {
        network->setServices(std::move(services));
        auto env = environment();
        FakeNetwork::install(env, network);
        auto owned = std::make_unique<FakeRelayTransport>();
        relay = owned.get();
        env.relayTransport = std::move(owned);
        return makeModel(std::move(env));
    }

    // Lets the relay service fetch R1's adapters and waits for them.
    void fetchAdapters(const std::string& json) {
        relay->adapterReplies.push_back(RelayTransport::Outcome::answered(200, QByteArray::fromStdString(json)));
        bool done = false;
        model->windowsRelay()->refresh("R1", [&] { done = true; });
        ASSERT_TRUE(eventually([&] { return done; }));
    }

    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    FakeRelayTransport* relay = nullptr;
};

TEST_F(ServicesTest, HiddenServicesAreOnlyLeftOutOfTheVisibleList) {
    start({fakeService("Wi-Fi", "en0", Kind::connected, "192.168.0.2", "255.255.255.0"),
           fakeService("Bridge", "bridge0", Kind::disabled, std::nullopt, std::nullopt)});
    model->setHidden("Wi-Fi", true);
    std::vector<std::string> visible;
    for (const auto& s : model->visibleServices()) visible.push_back(s.name);
    EXPECT_EQ(visible, std::vector<std::string>{"Bridge"});  // a disabled service is still listed
    EXPECT_TRUE(model->service("Wi-Fi"));
    EXPECT_TRUE(model->canApply(Samples::preset("P", "Wi-Fi")));
    EXPECT_TRUE(model->canApply(Samples::preset("P", "Bridge")));  // disabled, but it exists
    ASSERT_EQ(model->enabledServices().size(), 1u);
    EXPECT_EQ(model->enabledServices().front().name, "Wi-Fi");
    // Neither a hidden nor a disabled service is the default.
    EXPECT_FALSE(model->defaultService());

    // The whole set is written, sorted, on every call, even one that changes nothing.
    model->setHidden("Ethernet", true);
    model->setHidden("Thunderbolt Bridge", false);
    EXPECT_EQ(Defaults::stringList("hiddenServices"), (QStringList{"Ethernet", "Wi-Fi"}));
}

TEST_F(ServicesTest, DefaultServicePrefersPresetsThenAnAddressAwayFromWiFi) {
    struct Case {
        const char* title;
        bool ethernetHasAddress;
        bool hideEthernet;
        bool wifiHasPreset;
        const char* expected;
    };
    const Case cases[] = {
        {"both addressed, no presets", true, false, false, "Ethernet"},
        {"Ethernet without address", false, false, false, "Wi-Fi"},
        {"Ethernet hidden", true, true, false, "Wi-Fi"},
        {"Wi-Fi has a preset", true, false, true, "Wi-Fi"},
    };
    for (const auto& c : cases) {
        model.reset();
        Defaults::remove("hiddenServices");
        start({fakeService("Wi-Fi", "en0", Kind::connected, "192.168.0.2", "255.255.255.0"),
               fakeService("Ethernet", "en7", Kind::connected,
                           c.ethernetHasAddress ? std::optional<std::string>("10.0.0.2") : std::nullopt,
                           "255.255.255.0")});
        if (c.hideEthernet) model->setHidden("Ethernet", true);
        if (c.wifiHasPreset) model->setPresets({Samples::preset("Home", "Wi-Fi")});
        EXPECT_EQ(model->defaultService(), std::optional<std::string>(c.expected)) << c.title;
    }
}

TEST_F(ServicesTest, RemoteKeysThatDoNotParseStayAsTheyAre) {
    start({});
    fetchAdapters(adaptersJson("Ethernet", "00-1A-2B-3C-4D-5E"));
    for (const std::string key : {"win:R1", "win::Ethernet", "win:R1:"}) {
        EXPECT_TRUE(RemoteInterface::isRemote(key)) << key;
        EXPECT_FALSE(model->canApply(Samples::preset("P", key))) << key;
        EXPECT_EQ(model->displayName(key), key);
    }
    EXPECT_EQ(model->displayName("win:R1:Ethernet"), "Ethernet on Stage-PC");
    EXPECT_EQ(model->displayName("win:Gone:Ethernet"), "Ethernet on Windows PC");
    EXPECT_TRUE(model->canApply(Samples::preset("P", "win:R1:Ethernet")));
    EXPECT_EQ(model->remoteKeys(), (std::vector<std::string>{"win:R1:Ethernet", "win:R1:Wi-Fi 2"}));
}

TEST_F(ServicesTest, StrandedPresets) {
    start({fakeService("Wi-Fi", "en0", Kind::connected, "192.168.0.2", "255.255.255.0")});
    model->setPlannedVLANs({Samples::plan("Lighting", 30)});
    model->setPresets({Samples::preset("a", "en9"), Samples::preset("b", "en10"), Samples::preset("c", "en10"),
                       Samples::preset("d", "Wi-Fi"), Samples::preset("e", "Lighting"),
                       Samples::preset("f", "USB LAN"), Samples::preset("g", "win:R1:Old"),
                       Samples::preset("h", "win:R1:Ethernet")});
    const auto local = model->strandedPresets(std::nullopt);
    EXPECT_EQ(local, (std::vector<AppModel::StrandedEntry>{{"USB LAN", 1}, {"en10", 2}, {"en9", 1}}));

    // Never fetched: nothing of that PC is stranded, and nothing of it can be applied.
    EXPECT_TRUE(model->strandedPresets("R1").empty());
    EXPECT_FALSE(model->canApply(model->presets()[7]));
    fetchAdapters(adaptersJson("Ethernet", "00-1A-2B-3C-4D-5E"));
    EXPECT_EQ(model->strandedPresets("R1"), (std::vector<AppModel::StrandedEntry>{{"win:R1:Old", 1}}));
}

TEST_F(ServicesTest, ActivePresetAndGlobalPresetsInForce) {
    start({fakeService("Ethernet", "en7", Kind::connected, "10.0.0.2", "255.255.255.0"),
           fakeService("Wi-Fi", "en0", Kind::connected, "192.168.0.2", "255.255.255.0")});
    const auto first = manualPreset("Ethernet", "First", "10.0.0.2");
    const auto second = manualPreset("Ethernet", "Second", "10.0.0.2", "24");
    const auto other = manualPreset("Wi-Fi", "Elsewhere", "192.168.9.9");
    model->setPresets({first, second, other});
    EXPECT_EQ(model->activePreset("Ethernet"), first);  // both match; the first in the library wins
    EXPECT_FALSE(model->activePreset("Wi-Fi"));

    EXPECT_TRUE(model->isActive(Samples::global("G", {second.id})));
    EXPECT_FALSE(model->isActive(Samples::global("G", {first.id, other.id})));
    EXPECT_FALSE(model->isActive(Samples::global("Empty")));
    EXPECT_FALSE(model->isActive(Samples::global("Gone", {Uuid::random()})));
}

TEST_F(ServicesTest, ApplyRemoteReportsAnUnknownAdapter) {
    start({});
    fetchAdapters(adaptersJson("Ethernet", "00-1A-2B-3C-4D-5E"));
    std::optional<bool> result;
    model->applyRemote({Samples::preset("Show", "win:R1:Missing")}, "Show", [&](bool ok) { result = ok; });
    ASSERT_TRUE(eventually([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    ASSERT_EQ(ui->alerts.size(), 1u);
    EXPECT_EQ(ui->alerts.front().informative,
              "“Show” didn't fully apply:\n\nMissing on Stage-PC: the PC isn't answering.");
}

TEST_F(ServicesTest, ApplyRemoteStopsSilentlyWhenTheConnectionAdapterIsNotConfirmed) {
    start({});
    fetchAdapters(adaptersJson("Ethernet", "00-1A-2B-3C-4D-5E", true));
    relay->applyReplies.push_back(RelayTransport::Outcome::answered(200, R"({"ok":true,"message":"Done."})"));
    std::optional<bool> result;
    model->applyRemote({manualPreset("win:R1:Wi-Fi 2", "A", "192.168.0.20"),
                        manualPreset("win:R1:Ethernet", "B", "10.0.0.6", "255.0.0.0")},
                       "Show", [&](bool ok) { result = ok; });
    ASSERT_TRUE(eventually([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_EQ(relay->count("/adapters/apply"), 1u);  // the first was sent before the question
    ASSERT_EQ(ui->confirmations.size(), 1u);
    EXPECT_EQ(ui->confirmations.front().message, "Change Ethernet on Stage-PC?");
    EXPECT_TRUE(ui->alerts.empty());
    EXPECT_FALSE(model->banner());
}

TEST_F(ServicesTest, ApplyRemoteOfNothingStillReports) {
    start({});
    std::optional<bool> result;
    model->applyRemote({}, "Empty", [&](bool ok) { result = ok; });
    ASSERT_TRUE(result);
    EXPECT_TRUE(*result);
    EXPECT_EQ(model->banner()->text, "Applied “Empty” to 0 Windows adapters.");
}

TEST_F(ServicesTest, AppliedToOneAdapterNamesIt) {
    start({});
    fetchAdapters(adaptersJson("Ethernet", "00-1A-2B-3C-4D-5E"));
    relay->applyReplies.push_back(RelayTransport::Outcome::answered(200, R"({"ok":true,"message":"Done."})"));
    relay->adapterReplies.push_back(RelayTransport::Outcome::answered(200, QByteArray::fromStdString(
                                                                               adaptersJson("Ethernet", "00-1A-2B-3C-4D-5E"))));
    model->apply(manualPreset("win:R1:Wi-Fi 2", "Desk", "192.168.0.20"));
    ASSERT_TRUE(eventually([&] { return model->banner().has_value(); }));
    EXPECT_EQ(model->banner()->text, "Applied “Desk” to Wi-Fi 2 on Stage-PC.");
    EXPECT_TRUE(ui->passwordAsks.empty());  // no administrator rights on this Mac
}

TEST_F(ServicesTest, ARenamedWindowsAdapterKeepsItsPresetsByMAC) {
    start({});
    fetchAdapters(adaptersJson("Ethernet", "00-1A-2B-3C-4D-5E"));
    model->setPresets({Samples::preset("Show", "win:R1:Ethernet"), Samples::preset("Desk", "win:R1:Wi-Fi 2")});
    fetchAdapters(adaptersJson("Stage LAN", "00-1A-2B-3C-4D-5E"));
    EXPECT_EQ(model->presets()[0].service, "win:R1:Stage LAN");
    EXPECT_EQ(model->banner()->text, "“Ethernet on Stage-PC” is now “Stage LAN on Stage-PC” — its presets moved with it.");
    const auto known = Defaults::textMap("knownRemoteAdapters");
    EXPECT_TRUE(known.contains("win:R1:Stage LAN"));
    EXPECT_FALSE(known.contains("win:R1:Ethernet"));

    // Without a MAC address a rename cannot be followed.
    fetchAdapters(R"([{"name":"Renamed","description":"x","mac":"","up":true,"speedMbps":0,"dhcp":true,)"
                  R"("addresses":[],"dns":[],"carriesThisConnection":false}])");
    EXPECT_EQ(model->presets()[1].service, "win:R1:Wi-Fi 2");
}

// ---- Preset editing ------------------------------------------------------------------------------

TEST_F(ServicesTest, NewPresetsAreNumberedPerInterface) {
    start({fakeService("Ethernet", "en7", Kind::connected, "10.0.0.2", "255.255.255.0")});
    model->addPreset("Ethernet", true);
    const NetworkPreset made = model->presets().back();
    EXPECT_EQ(made.name, "Preset 1");
    EXPECT_EQ(made.mode, NetworkPreset::Mode::manual);
    EXPECT_EQ(made.ip, "192.168.1.100");
    EXPECT_EQ(made.subnet, "255.255.255.0");
    EXPECT_TRUE(model->expanded().contains(made.id));
    EXPECT_EQ(model->selection(), SidebarItem::service("Ethernet"));

    model->addPreset("Ethernet", false);
    model->deletePreset(made.id);
    model->addPreset("Ethernet", false);
    EXPECT_EQ(model->presets().back().name, "Preset 2");  // counts presets, not names
    model->addPreset("win:R1:Ethernet", true);
    EXPECT_EQ(model->selection(), SidebarItem::remote("win:R1:Ethernet"));
}

TEST_F(ServicesTest, PresetsFromCurrentSettings) {
    auto dhcp = fakeService("Wi-Fi", "en0", Kind::connected, "192.168.0.2", "255.255.255.0");
    dhcp.config->mode = CurrentConfig::Mode::dhcp();
    dhcp.config->dns = {"192.168.0.1", "9.9.9.9"};
    auto manual = fakeService("Ethernet", "en7", Kind::connected, "10.0.0.2", "255.255.0.0");
    auto bare = fakeService("Thunderbolt", "en8", Kind::noLink, std::nullopt, std::nullopt);
    bare.config.reset();
    start({dhcp, manual, bare});

    model->presetFromCurrent(dhcp);
    EXPECT_EQ(model->presets().back().name, "Wi-Fi – current");
    EXPECT_EQ(model->presets().back().mode, NetworkPreset::Mode::dhcp);
    EXPECT_EQ(model->presets().back().dns, dhcp.config->dns);
    model->presetFromCurrent(manual);
    EXPECT_EQ(model->presets().back().mode, NetworkPreset::Mode::manual);
    EXPECT_EQ(model->presets().back().ip, "10.0.0.2");
    EXPECT_EQ(model->presets().back().subnet, "255.255.0.0");
    EXPECT_EQ(model->presets().back().router, "");
    model->presetFromCurrent(bare);
    EXPECT_EQ(model->presets().back().mode, NetworkPreset::Mode::dhcp);
    EXPECT_TRUE(model->presets().back().dns.empty());
    EXPECT_FALSE(model->selection() == SidebarItem::service("Thunderbolt"));

    // The restore preset of a VLAN edit needs a complete manual setting.
    auto noMask = manual;
    noMask.config->subnet.reset();
    EXPECT_FALSE(model->currentSettingsPreset(noMask));
    EXPECT_EQ(model->currentSettingsPreset(manual)->name, "restore");
    EXPECT_EQ(model->currentSettingsPreset(dhcp)->subnet, "255.255.255.0");
    EXPECT_FALSE(model->currentSettingsPreset(bare));
}

TEST_F(ServicesTest, DuplicateDeleteAndBindings) {
    start({});
    const auto a = Samples::preset("A"), b = Samples::preset("B"), c = Samples::preset("C");
    model->setPresets({a, b, c});
    model->duplicate(b.id);
    ASSERT_EQ(model->presets().size(), 4u);
    EXPECT_EQ(model->presets()[2].name, "B copy");
    model->duplicate(model->presets()[2].id);
    EXPECT_EQ(model->presets()[3].name, "B copy copy");

    model->setGlobals({Samples::global("One", {a.id, b.id}), Samples::global("Two", {b.id})});
    auto handle = model->binding(b.id);
    ASSERT_TRUE(handle);
    model->deletePreset(b.id);
    ASSERT_EQ(model->globals().size(), 2u);
    EXPECT_EQ(model->globals()[0].members, std::vector<Uuid>{a.id});
    EXPECT_TRUE(model->globals()[1].members.empty());
    // The handle remembers the deleted preset and writes nothing.
    EXPECT_EQ(handle->get(), b);
    const QByteArray before = readLibrary();
    auto changed = b;
    changed.name = "Back";
    handle->set(changed);
    EXPECT_EQ(readLibrary(), before);
    EXPECT_EQ(model->presets().size(), 4u);
    EXPECT_FALSE(model->binding(b.id));
}

TEST_F(ServicesTest, DeletingByAnIdentifierHeldInTheListItselfCleansEveryReference) {
    // Views pass the identifier of the row they show, which lives in the list the delete replaces.
    start({fakeService("Ethernet", "en7", Kind::connected, "10.0.0.2", "255.255.255.0")});
    const auto a = Samples::preset("A"), b = Samples::preset("B");
    model->setPresets({a, b});
    model->setExpanded({a.id, b.id});
    model->setGlobals({Samples::global("One", {a.id, b.id})});
    model->deletePreset(model->presets()[0].id);
    EXPECT_EQ(model->expanded(), std::set<Uuid>{b.id});
    ASSERT_EQ(model->globals().size(), 1u);
    EXPECT_EQ(model->globals()[0].members, std::vector<Uuid>{b.id});

    model->setSelection(SidebarItem::global(model->globals()[0].id));
    model->deleteGlobal(model->globals()[0].id);
    EXPECT_TRUE(model->globals().empty());
    EXPECT_EQ(model->selection(), SidebarItem::service("Ethernet"));
}

// ---- Global presets -----------------------------------------------------------------------------

TEST_F(ServicesTest, AddGlobalTakesThePresetsInForceInServiceOrder) {
    start({fakeService("Wi-Fi", "en0", Kind::connected, "192.168.0.2", "255.255.255.0"),
           fakeService("Ethernet", "en7", Kind::connected, "10.0.0.2", "255.255.255.0")});
    const auto ethernet = manualPreset("Ethernet", "E", "10.0.0.2");
    const auto ethernetToo = manualPreset("Ethernet", "E2", "10.0.0.2");
    const auto wifi = manualPreset("Wi-Fi", "W", "192.168.0.2");
    const auto wifiOff = manualPreset("Wi-Fi", "W off", "192.168.9.9");
    model->setPresets({ethernet, ethernetToo, wifiOff, wifi});
    model->setGlobals({Samples::global("Old 1"), Samples::global("Old 2")});

    model->addGlobal();
    const GlobalPreset made = model->globals().back();
    EXPECT_EQ(made.name, "Global Preset 3");
    EXPECT_EQ(made.members, (std::vector<Uuid>{wifi.id, ethernet.id}));  // services' order, first match
    EXPECT_EQ(model->selection(), SidebarItem::global(made.id));
    EXPECT_NE(readLibrary().indexOf(QByteArray::fromStdString(made.id.string())), -1);

    model->deleteGlobal(model->globals()[0].id);
    model->addGlobal();
    EXPECT_EQ(model->globals().back().name, "Global Preset 3");  // names are not made unique
}

TEST_F(ServicesTest, DeletingTheSelectedGlobalSelectsTheDefaultService) {
    start({fakeService("Ethernet", "en7", Kind::connected, "10.0.0.2", "255.255.255.0")});
    const auto group = Samples::pingGroup("Stage");
    model->setPingGroups({group});
    const auto preset = Samples::preset("E");
    model->setPresets({preset});
    const auto kept = Samples::global("Kept", {preset.id}, group.id);
    const auto gone = Samples::global("Gone", {preset.id}, group.id);
    model->setGlobals({kept, gone});

    model->setSelection(SidebarItem::global(kept.id));
    auto handle = model->globalBinding(gone.id);
    model->deleteGlobal(gone.id);
    EXPECT_EQ(model->selection(), SidebarItem::global(kept.id));
    EXPECT_EQ(handle->get(), gone);
    handle->set(Samples::global("Revived"));
    EXPECT_EQ(model->globals().size(), 1u);

    model->deleteGlobal(kept.id);
    EXPECT_EQ(model->selection(), SidebarItem::service("Ethernet"));
    EXPECT_EQ(model->presets().size(), 1u);
    EXPECT_EQ(model->pingGroups().size(), 1u);
}

}  // namespace
