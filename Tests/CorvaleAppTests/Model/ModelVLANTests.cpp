// VLANs through the model: which services may carry one, creating, changing and deleting them on the
// simulated Mac, and the plans kept in the library.
#include "Support/ModelHarness.h"
#include "Library/PresetLibrary.h"
#include "Support/FakeNetwork.h"
#include "Support/LibrarySamples.h"

namespace ModelVLANTests {

namespace {

using Support = AppModel::VLANSupport;

constexpr const char* lan = "USB 10/100/1000 LAN";          // en7, VLAN-capable, carries Stage (tag 10)
constexpr const char* slot = "Thunderbolt Ethernet Slot 1";  // en8, VLAN-capable

std::vector<std::string> serviceKeys(const std::vector<NetworkPreset>& presets) {
    std::vector<std::string> keys;
    for (const auto& preset : presets) keys.push_back(preset.service);
    return keys;
}

class ModelVLANTest : public ModelTest {
protected:
    // The administrator answers the next prompt.
    void answer() { ui->answerPassword(adminUser(), adminPassword); }

    std::optional<VLANInfo> listed(const std::string& name) const {
        for (const auto& v : model->vlans())
            if (v.name == name) return v;
        return std::nullopt;
    }
    VLANInfo stage() const {
        const auto v = listed("Stage");
        EXPECT_TRUE(v);
        return v.value_or(VLANInfo{});
    }
    // Every banner shown from now on; they go away by themselves, so a test reads this record instead.
    void watchBanners() {
        QObject::connect(model.get(), &AppModel::bannerChanged, [this] {
            if (model->banner()) banners.push_back(model->banner()->text);
        });
    }
    bool anyRenameBanner() const {
        return std::any_of(banners.begin(), banners.end(),
                           [](const std::string& text) { return text.find(" is now ") != std::string::npos; });
    }
    std::vector<std::string> banners;

    void failNextDelete() {
        ASSERT_EQ(mac.ctl({"fail-next", "networksetup:-deleteVLAN", "** Error: The parameters were not valid."}).exitCode,
                  0);
    }

    // Creates a VLAN on en7 and waits until the model lists it (and remembers its device).
    std::optional<VLANInfo> createListed(const std::string& name, std::int64_t tag) {
        answer();
        if (!model->createVLAN(name, tag, "en7")) return std::nullopt;
        waitForRefresh();
        refreshNow();
        return listed(name);
    }

    std::string lastVerb() const { return ui->passwordAsks.empty() ? std::string() : ui->passwordAsks.back().verb; }
    std::string bannerText() const { return model->banner() ? model->banner()->text : std::string(); }
    std::map<std::string, std::string> knownDevices() const { return Defaults::textMap("knownServiceDevices"); }
    // Starts the simulated Mac from its default state less one service (its device stays).
    void removeServiceFromMac(const std::string& name) {
        auto state = mac.dump();
        auto& services = state["services"];
        for (auto it = services.begin(); it != services.end(); ++it)
            if ((*it)["name"] == name) { services.erase(it); break; }
        const std::string path = mac.path("edited-state.json");
        std::ofstream(path) << state.dump();
        ASSERT_EQ(mac.ctl({"reset", QString::fromStdString(path)}).exitCode, 0);
    }
};

// ---- Which services can carry a VLAN ---------------------------------------------------------------

TEST_F(ModelVLANTest, SupportRulesAndParents) {
    struct Case {
        ServiceInfo service;
        Support support;
    };
    using N = FakeNetwork;
    const std::vector<Case> cases = {
        {N::service("PPPoE", std::nullopt), Support::notApplicable},
        {N::service("VPN", "utun3"), Support::notApplicable},
        {N::service("Odd VLAN", "en20", "Odd VLAN"), Support::notApplicable},  // itself a VLAN, on an "en" device
        {N::service("Wi-Fi", "en0", "Wi-Fi"), Support::notApplicable},
        {N::service("Wi-Fi", "en1"), Support::notApplicable},                   // no port: the name is the label
        {N::service("Renamed Wi-Fi", "en2", "Wi-Fi"), Support::notApplicable},  // the port is the label
        {N::service("Wi-Fi", "en3", "USB LAN"), Support::supported},            // ... not the name
        {N::service("WI-FI", "en4", "WI-FI"), Support::supported},              // only exactly "Wi-Fi"
        {N::service("Phone", "en5", "iphone USB"), Support::notApplicable},
        {N::service("My IPHONE", "en6"), Support::notApplicable},
        {N::service("TB", "en9", "Thunderbolt BRIDGE"), Support::notApplicable},
        {N::service("bridge lan", "en10"), Support::notApplicable},
        {N::service("Dock", "en11", "Dock LAN", false), Support::adapterMissing},  // capable, yet unplugged
        {N::service("USB LAN", "en7", "USB LAN"), Support::supported},
        {N::service("Slot", "en8", "Slot"), Support::unsupported},
    };
    NetworkReader::Snapshot snapshot;
    for (const auto& c : cases) snapshot.services.push_back(c.service);
    snapshot.vlans = {{"Odd VLAN", "en7", "en20", 5}};
    snapshot.vlanCapable = {"en0", "en1", "en2", "en3", "en4", "en5", "en6", "en7", "en9", "en10", "en11", "en20"};
    auto network = std::make_shared<FakeNetwork>();
    network->set(snapshot);
    auto env = environment();
    env.readSnapshot = FakeNetwork::reader(network);
    makeModel(std::move(env));

    std::vector<std::pair<std::string, Support>> expectedParents;
    for (const auto& c : cases) {
        EXPECT_EQ(model->vlanSupport(c.service), c.support)
            << c.service.name << " on " << c.service.device.value_or("-");
        if (c.support != Support::notApplicable) expectedParents.emplace_back(*c.service.device, c.support);
    }
    std::vector<std::pair<std::string, Support>> parents;
    for (const auto& parent : model->vlanParents()) parents.emplace_back(*parent.info.device, parent.support);
    EXPECT_EQ(parents, expectedParents);
}

TEST_F(ModelVLANTest, QueriesOnTheVLANList) {
    NetworkReader::Snapshot snapshot;
    snapshot.services = {FakeNetwork::service("LAN", "en7"), FakeNetwork::service("LAN copy", "en7"),
                         FakeNetwork::service("PPPoE", std::nullopt), FakeNetwork::service("Stage", "vlan0")};
    snapshot.vlans = {{"C", "en7", "vlan2", 100}, {"A", "en7", "vlan0", 3}, {"Upper", "EN7", "vlan5", 1},
                      {"B", "en7", "vlan1", 20},  {"Other", "en8", "vlan3", 5}, {"B2", "en7", "vlan4", 20}};
    auto network = std::make_shared<FakeNetwork>();
    network->set(snapshot);
    auto env = environment();
    env.readSnapshot = FakeNetwork::reader(network);
    makeModel(std::move(env));

    // By tag as a number, equal tags in listing order; a parent that differs in letter case is another device.
    std::vector<std::string> names;
    for (const auto& v : model->vlans(*service("LAN"))) names.push_back(v.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "B2", "C"}));
    EXPECT_TRUE(model->vlans(*service("PPPoE")).empty());

    EXPECT_EQ(model->vlan(*service("Stage")), (VLANInfo{"A", "en7", "vlan0", 3}));
    EXPECT_FALSE(model->vlan(*service("LAN")));
    EXPECT_FALSE(model->vlan(*service("PPPoE")));

    EXPECT_EQ(model->serviceName("en7"), std::optional<std::string>("LAN"));  // the first with the device
    EXPECT_FALSE(model->serviceName("en9"));

    // Checked against the listed VLANs and every service name.
    EXPECT_EQ(model->vlanErrors("lan", " 003 ", "en7"),
              (std::vector<std::string>{"An interface named “lan” already exists.",
                                        "This port already has a VLAN with tag 3."}));
    EXPECT_TRUE(model->vlanErrors("Lighting", "10", "en8").empty());
}

// ---- Creating, changing and deleting on the Mac ----------------------------------------------------

TEST_F(ModelVLANTest, CreatedVLANIsSelectedOnceListed) {
    makeModel();
    answer();
    EXPECT_TRUE(model->createVLAN(" \tLighting ", 20, "en7"));

    EXPECT_EQ(lastVerb(), "create VLAN “Lighting” (tag 20) on USB 10/100/1000 LAN");
    EXPECT_EQ(bannerText(), "Created VLAN “Lighting” (tag 20) on USB 10/100/1000 LAN.");
    EXPECT_EQ(model->pendingSelection(), std::optional<std::string>("Lighting"));
    EXPECT_FALSE(stateService(mac.dump(), "Lighting").is_null());

    waitForRefresh();
    const auto created = listed("Lighting");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->parentDevice, "en7");
    EXPECT_EQ(created->tag, 20);
    EXPECT_EQ(model->selection(), SidebarItem::service("Lighting"));
    EXPECT_FALSE(model->pendingSelection());
}

TEST_F(ModelVLANTest, CreateOnAnAdapterWithoutServiceNamesTheDevice) {
    removeServiceFromMac(lan);
    makeModel();
    answer();
    EXPECT_TRUE(model->createVLAN("Lighting", 20, "en7"));
    EXPECT_EQ(lastVerb(), "create VLAN “Lighting” (tag 20) on en7");
    EXPECT_EQ(bannerText(), "Created VLAN “Lighting” (tag 20) on en7.");

    // Deleting a VLAN whose adapter has no service leaves nothing selected.
    waitForRefresh();
    answer();
    model->deleteVLAN(stage(), false);
    EXPECT_EQ(lastVerb(), "delete VLAN “Stage” (tag 10) from en7");
    EXPECT_FALSE(model->selection());
}

TEST_F(ModelVLANTest, FailedCreateReportsTheToolAndChangesNothing) {
    makeModel();
    const auto selection = model->selection();
    answer();
    EXPECT_FALSE(model->createVLAN("Lighting", 10, "en7"));  // the port already has tag 10
    ASSERT_EQ(ui->alerts.size(), 1u);
    EXPECT_EQ(ui->alerts[0].informative.rfind("Couldn't create VLAN “Lighting”.\n\n", 0), 0u);
    EXPECT_NE(ui->alerts[0].informative.find("tag 10"), std::string::npos);
    EXPECT_FALSE(model->pendingSelection());
    EXPECT_EQ(model->selection(), selection);
    EXPECT_FALSE(model->banner());

    // A cancelled prompt: nothing shown, nothing changed.
    ui->answerCancel();
    EXPECT_FALSE(model->createVLAN("Lighting", 20, "en7"));
    EXPECT_EQ(ui->alerts.size(), 1u);
    EXPECT_FALSE(model->pendingSelection());
    EXPECT_TRUE(stateService(mac.dump(), "Lighting").is_null());
}

TEST_F(ModelVLANTest, EditWithUnchangedValuesRunsNothing) {
    makeModel();
    mac.clearLog();
    model->editVLAN(stage(), "  Stage\t", 10, "en7");
    EXPECT_TRUE(ui->passwordAsks.empty());
    EXPECT_FALSE(model->pendingSelection());
    for (const auto& call : mac.loggedCalls()) EXPECT_NE(call[0], "applescript-host");
}

TEST_F(ModelVLANTest, RetagKeepsPresetsAndSettings) {
    makeModel();
    const auto onStage = manualPreset("Stage", "Band", "10.100.10.20");
    model->setPresets({onStage});
    answer();
    model->editVLAN(stage(), "Stage", 11, "en7");

    EXPECT_EQ(lastVerb(), "change VLAN “Stage” (tag 10 → 11)");
    EXPECT_EQ(bannerText(), "Updated VLAN “Stage” — tag 11 on USB 10/100/1000 LAN.");
    EXPECT_EQ(model->presets(), std::vector<NetworkPreset>{onStage});
    EXPECT_EQ(model->pendingSelection(), std::optional<std::string>("Stage"));
    // Recreated with the new tag, and its manual address put back.
    const auto state = mac.dump();
    ASSERT_EQ(state["vlans"].size(), 1u);
    EXPECT_EQ(state["vlans"][0]["tag"], 11);
    EXPECT_EQ(stateService(state, "Stage")["mode"], "manual");
    EXPECT_EQ(stateService(state, "Stage")["ip"], "10.100.10.5");

    waitForRefresh();
    EXPECT_EQ(stage().tag, 11);
    EXPECT_EQ(model->selection(), SidebarItem::service("Stage"));
}

TEST_F(ModelVLANTest, RenameCarriesPresetsHiddenFlagAndInternetService) {
    makeModel();
    const auto onStage = manualPreset("Stage", "Band", "10.100.10.20");
    const auto onWiFi = manualPreset("Wi-Fi", "Office", "10.100.10.20");
    model->setPresets({onStage, onWiFi});
    const GlobalPreset show{Uuid::random(), "Show", {onStage.id, onWiFi.id}, std::nullopt, std::string("Stage")};
    model->setGlobals({show});
    model->setHidden("Stage", true);
    model->setHidden("Wi-Fi", true);
    ASSERT_EQ(knownDevices().count("Stage"), 1u);
    watchBanners();

    answer();
    model->editVLAN(stage(), "  FOH ", 12, "en8");

    EXPECT_EQ(lastVerb(), "change VLAN “Stage” (rename to “FOH”, tag 10 → 12, move to Thunderbolt Ethernet Slot 1)");
    EXPECT_EQ(bannerText(), "Updated VLAN “FOH” — tag 12 on Thunderbolt Ethernet Slot 1.");
    EXPECT_EQ(serviceKeys(model->presets()), (std::vector<std::string>{"FOH", "Wi-Fi"}));
    EXPECT_EQ(model->presets()[0].id, onStage.id);
    EXPECT_EQ(model->globals()[0].members, show.members);
    EXPECT_EQ(model->globals()[0].internetService, std::optional<std::string>("FOH"));
    EXPECT_EQ(model->hiddenServices(), (std::set<std::string>{"FOH", "Wi-Fi"}));
    EXPECT_EQ(Defaults::stringList("hiddenServices"), (QStringList{"FOH", "Wi-Fi"}));
    EXPECT_EQ(model->pendingSelection(), std::optional<std::string>("FOH"));
    const auto decoded = PresetLibrary::decode(readLibrary().toStdString());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value().presets, model->presets());

    // The new VLAN reuses the old one's device; the refresh must not announce a rename of its own.
    waitForRefresh();
    refreshNow();
    const auto foh = listed("FOH");
    ASSERT_TRUE(foh);
    EXPECT_EQ(foh->parentDevice, "en8");
    EXPECT_EQ(foh->tag, 12);
    EXPECT_FALSE(listed("Stage"));
    EXPECT_EQ(stateService(mac.dump(), "FOH")["ip"], "10.100.10.5");
    EXPECT_EQ(model->selection(), SidebarItem::service("FOH"));
    EXPECT_EQ(knownDevices().count("Stage"), 0u);
    EXPECT_EQ(knownDevices()["FOH"], foh->device);
    EXPECT_FALSE(anyRenameBanner());
}

TEST_F(ModelVLANTest, FailedEditChangesNothing) {
    makeModel();
    const auto onStage = manualPreset("Stage", "Band", "10.100.10.20");
    model->setPresets({onStage});
    model->setHidden("Stage", true);
    const auto selection = model->selection();
    failNextDelete();
    answer();
    model->editVLAN(stage(), "FOH", 10, "en7");

    ASSERT_EQ(ui->alerts.size(), 1u);
    EXPECT_EQ(ui->alerts[0].informative.rfind("Couldn't change VLAN “Stage”.\n\n", 0), 0u);
    EXPECT_EQ(model->presets(), std::vector<NetworkPreset>{onStage});
    EXPECT_EQ(model->hiddenServices(), std::set<std::string>{"Stage"});
    EXPECT_FALSE(model->pendingSelection());
    EXPECT_EQ(model->selection(), selection);
    EXPECT_EQ(knownDevices().count("Stage"), 1u);
}

TEST_F(ModelVLANTest, DeleteKeepingPresetsSelectsTheParent) {
    makeModel();
    const auto onStage = manualPreset("Stage", "Band", "10.100.10.20");
    model->setPresets({onStage});
    model->setSelection(SidebarItem::service("Stage"));
    answer();
    model->deleteVLAN(stage(), false);

    EXPECT_EQ(lastVerb(), "delete VLAN “Stage” (tag 10) from USB 10/100/1000 LAN");
    EXPECT_EQ(bannerText(), "Deleted VLAN “Stage”.");
    EXPECT_EQ(model->selection(), SidebarItem::service(lan));
    EXPECT_EQ(model->presets(), std::vector<NetworkPreset>{onStage});  // left behind, stranded
    EXPECT_TRUE(mac.dump()["vlans"].empty());
    waitForRefresh();
    EXPECT_TRUE(model->vlans().empty());
    EXPECT_FALSE(service("Stage"));
}

TEST_F(ModelVLANTest, DeleteWithPresetsRemovesThemFromGlobalsToo) {
    makeModel();
    const auto band = manualPreset("Stage", "Band", "10.100.10.20");
    const auto crew = manualPreset("Stage", "Crew", "10.100.10.20");
    const auto office = manualPreset("Wi-Fi", "Office", "10.100.10.20");
    model->setPresets({band, office, crew});
    model->setGlobals(
        {GlobalPreset{Uuid::random(), "Show", {band.id, office.id, crew.id}, std::nullopt, std::nullopt}});
    answer();
    model->deleteVLAN(stage(), true);

    EXPECT_EQ(model->presets(), std::vector<NetworkPreset>{office});
    EXPECT_EQ(model->globals()[0].members, std::vector<Uuid>{office.id});
    const auto decoded = PresetLibrary::decode(readLibrary().toStdString());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value().presets, std::vector<NetworkPreset>{office});
    EXPECT_EQ(decoded.value().globals, model->globals());
}

TEST_F(ModelVLANTest, FailedDeleteKeepsPresetsAndSelection) {
    makeModel();
    const auto band = manualPreset("Stage", "Band", "10.100.10.20");
    model->setPresets({band});
    model->setSelection(SidebarItem::service("Stage"));
    failNextDelete();
    answer();
    model->deleteVLAN(stage(), true);
    ASSERT_EQ(ui->alerts.size(), 1u);
    EXPECT_EQ(ui->alerts[0].informative.rfind("Couldn't delete VLAN “Stage”.\n\n", 0), 0u);
    EXPECT_EQ(model->presets(), std::vector<NetworkPreset>{band});
    EXPECT_EQ(model->selection(), SidebarItem::service("Stage"));
    EXPECT_EQ(mac.dump()["vlans"].size(), 1u);
}

// A VLAN created after another was deleted gets the same device from the system; the deleted VLAN's
// presets must stay stranded under its name instead of being handed to the new one.
TEST_F(ModelVLANTest, ANewVLANOnAReusedDeviceIsNoRenameOfADeletedOne) {
    makeModel();
    const auto a = createListed("A", 20);
    ASSERT_TRUE(a);
    ASSERT_EQ(knownDevices()["A"], a->device);
    const auto kept = manualPreset("A", "Band", "10.100.10.20");
    model->setPresets({kept});
    watchBanners();

    answer();
    model->deleteVLAN(*a, false);
    waitForRefresh();
    const auto b = createListed("B", 30);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->device, a->device);
    EXPECT_EQ(model->presets(), std::vector<NetworkPreset>{kept});
    ASSERT_FALSE(banners.empty());
    EXPECT_EQ(banners.back(), "Created VLAN “B” (tag 30) on USB 10/100/1000 LAN.");
    EXPECT_FALSE(anyRenameBanner());
    EXPECT_EQ(knownDevices().count("A"), 0u);
    EXPECT_EQ(knownDevices()["B"], b->device);
}

// The same when a refresh that read the list before the deletion publishes after it.
TEST_F(ModelVLANTest, ALateReadOfTheDeletedVLANIsForgottenToo) {
    auto network = std::make_shared<FakeNetwork>();
    auto env = environment();
    env.readSnapshot = FakeNetwork::reader(network);
    env.followUpRefreshDelay = std::chrono::hours(1);
    makeModel(std::move(env));
    const auto a = createListed("A", 20);
    ASSERT_TRUE(a);
    const auto kept = manualPreset("A", "Band", "10.100.10.20");
    model->setPresets({kept});

    // What a read just before the deletion saw, differing from the published list in some other detail.
    auto late = NetworkReader::snapshot();
    for (auto& s : late.services)
        if (s.name == "Wi-Fi" && s.config) s.config->dns.push_back("192.168.0.2");
    network->set(late, true);
    watchBanners();
    answer();
    model->deleteVLAN(*a, false);
    waitForRefresh();
    EXPECT_TRUE(listed("A"));  // the late read was published

    const auto b = createListed("B", 30);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->device, a->device);
    EXPECT_EQ(model->presets(), std::vector<NetworkPreset>{kept});
    EXPECT_EQ(knownDevices().count("A"), 0u);
    EXPECT_FALSE(anyRenameBanner());
}

// ---- Plans -----------------------------------------------------------------------------------------

TEST_F(ModelVLANTest, SavedPlanIsSelectedAndStored) {
    makeModel();
    model->savePlan("  Lighting\t", 30, std::nullopt);
    ASSERT_EQ(model->plannedVLANs().size(), 1u);
    const PlannedVLAN plan = model->plannedVLANs()[0];
    EXPECT_EQ(plan.name, "Lighting");
    EXPECT_EQ(plan.tag, 30);
    EXPECT_FALSE(plan.parentDevice);
    EXPECT_EQ(model->selection(), SidebarItem::plannedVLAN(plan.id));
    EXPECT_EQ(bannerText(), "Saved VLAN “Lighting” for later.");
    EXPECT_TRUE(ui->passwordAsks.empty());
    const auto decoded = PresetLibrary::decode(readLibrary().toStdString());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value().plannedVLANs, model->plannedVLANs());
}

TEST_F(ModelVLANTest, PlanBindingRenamesItsPresetsAndStopsAfterDeletion) {
    makeModel();
    EXPECT_FALSE(model->planBinding(Uuid::random()));
    model->savePlan("Lighting", 30, std::string("en8"));
    const PlannedVLAN plan = model->plannedVLANs()[0];
    const auto forPlan = manualPreset("Lighting", "Dimmers", "10.100.10.20");
    const auto other = manualPreset("Wi-Fi", "Office", "10.100.10.20");
    model->setPresets({forPlan, other});

    auto binding = model->planBinding(plan.id);
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->get(), plan);

    PlannedVLAN renamed = plan;
    renamed.name = " Light ";  // taken as written
    renamed.tag = 31;
    binding->set(renamed);
    EXPECT_EQ(model->plannedVLANs(), std::vector<PlannedVLAN>{renamed});
    EXPECT_EQ(binding->get(), renamed);
    EXPECT_EQ(serviceKeys(model->presets()), (std::vector<std::string>{" Light ", "Wi-Fi"}));
    const auto decoded = PresetLibrary::decode(readLibrary().toStdString());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value().plannedVLANs, model->plannedVLANs());
    EXPECT_EQ(decoded.value().presets, model->presets());

    // A tag change alone moves no preset.
    PlannedVLAN retagged = renamed;
    retagged.tag = 32;
    binding->set(retagged);
    EXPECT_EQ(serviceKeys(model->presets()), (std::vector<std::string>{" Light ", "Wi-Fi"}));

    // Once the plan is gone, reads give the value it had when the binding was made and writes do nothing.
    model->deletePlan(plan.id, false);
    EXPECT_EQ(binding->get(), plan);
    PlannedVLAN late = plan;
    late.name = "Late";
    binding->set(late);
    EXPECT_TRUE(model->plannedVLANs().empty());
    EXPECT_EQ(serviceKeys(model->presets()), (std::vector<std::string>{" Light ", "Wi-Fi"}));
    EXPECT_FALSE(model->planBinding(plan.id));
}

TEST_F(ModelVLANTest, CreateFromPlan) {
    makeModel();
    model->savePlan("Adapterless", 40, std::nullopt);
    model->savePlan("Clash", 10, std::string("en7"));  // Stage already has tag 10 on en7
    model->savePlan("Lighting", 20, std::string("en7"));
    const auto plans = model->plannedVLANs();
    const auto dimmers = manualPreset("Lighting", "Dimmers", "10.100.10.20");
    model->setPresets({dimmers});

    // Without an adapter nothing happens.
    model->createFromPlan(plans[0]);
    EXPECT_TRUE(ui->passwordAsks.empty());
    EXPECT_EQ(model->plannedVLANs().size(), 3u);

    // A failed creation keeps the plan.
    answer();
    model->createFromPlan(plans[1]);
    ASSERT_EQ(ui->alerts.size(), 1u);
    EXPECT_EQ(ui->alerts[0].informative.rfind("Couldn't create VLAN “Clash”.\n\n", 0), 0u);
    EXPECT_EQ(model->plannedVLANs(), plans);

    // A successful one removes it; its presets now belong to the new VLAN's service.
    answer();
    model->createFromPlan(plans[2]);
    EXPECT_EQ(lastVerb(), "create VLAN “Lighting” (tag 20) on USB 10/100/1000 LAN");
    EXPECT_EQ(model->plannedVLANs(), (std::vector<PlannedVLAN>{plans[0], plans[1]}));
    EXPECT_EQ(model->pendingSelection(), std::optional<std::string>("Lighting"));
    waitForRefresh();
    ASSERT_TRUE(service("Lighting"));
    EXPECT_EQ(model->presets(), std::vector<NetworkPreset>{dimmers});
    EXPECT_EQ(model->selection(), SidebarItem::service("Lighting"));
}

TEST_F(ModelVLANTest, DeletePlan) {
    makeModel();
    model->savePlan("Lighting", 20, std::nullopt);
    model->savePlan("Audio", 21, std::string("en8"));
    const auto plans = model->plannedVLANs();
    const auto dimmers = manualPreset("Lighting", "Dimmers", "10.100.10.20");
    const auto mics = manualPreset("Audio", "Mics", "10.100.10.20");
    model->setPresets({dimmers, mics});
    model->setGlobals({GlobalPreset{Uuid::random(), "Show", {dimmers.id, mics.id}, std::nullopt, std::nullopt}});
    ASSERT_EQ(model->selection(), SidebarItem::plannedVLAN(plans[1].id));

    // An unknown identity changes nothing.
    model->deletePlan(Uuid::random(), true);
    EXPECT_EQ(model->plannedVLANs(), plans);
    EXPECT_EQ(model->presets().size(), 2u);

    // Another plan than the selected one: the selection stays; its presets too, when asked.
    model->deletePlan(plans[0].id, false);
    EXPECT_EQ(model->plannedVLANs(), std::vector<PlannedVLAN>{plans[1]});
    EXPECT_EQ(model->presets().size(), 2u);
    EXPECT_EQ(model->selection(), SidebarItem::plannedVLAN(plans[1].id));

    // The selected plan, with its presets: they leave the global presets as well.
    model->deletePlan(plans[1].id, true);
    EXPECT_TRUE(model->plannedVLANs().empty());
    EXPECT_EQ(model->presets(), std::vector<NetworkPreset>{dimmers});
    EXPECT_EQ(model->globals()[0].members, std::vector<Uuid>{dimmers.id});
    EXPECT_FALSE(model->selection());
    EXPECT_TRUE(ui->passwordAsks.empty());
}

}  // namespace

}  // namespace ModelVLANTests
