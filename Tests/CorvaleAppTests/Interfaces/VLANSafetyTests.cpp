// Changes that must never lose what belongs to another interface or to the VLAN itself: a plan's name
// typed through an existing service's name, deleting a plan whose name another interface carries, and a
// re-tag whose create step fails on the Mac.
#include <QPushButton>

#include "Interfaces/PlannedVLANPane.h"
#include "Support/LibrarySamples.h"
#include "Support/PaneHarness.h"

namespace {

class VLANSafetyTest : public PaneTest {
protected:
    // The simulated Mac with its Thunderbolt port's service called "Ethernet".
    void makeEthernetModel() {
        ASSERT_EQ(mac.ctl({"rename-service", "Thunderbolt Ethernet Slot 1", "Ethernet"}).exitCode, 0);
        makeModel();
        ASSERT_TRUE(model->service("Ethernet"));
    }
    void failNextCreate() {
        ASSERT_EQ(mac.ctl({"fail-next", "networksetup:-createVLAN", "** Error: The VLAN could not be created."}).exitCode,
                  0);
    }
    std::string lastAlert() const { return ui->alerts.empty() ? std::string() : ui->alerts.back().informative; }
};

TEST_F(VLANSafetyTest, PlanNameTypedThroughAServiceNameLeavesThatServicesPresets) {
    makeEthernetModel();
    model->savePlan("Lighting", 30, std::string("en7"));
    const Uuid plan = model->plannedVLANs()[0].id;
    const auto studio = manualPreset("Ethernet", "Studio", "10.0.0.5");
    const auto dimmers = manualPreset("Lighting", "Dimmers", "10.1.0.5");
    model->setPresets({studio, dimmers});

    PlannedVLANPane pane(*model, plan);
    pane.show();
    auto* name = child<QLineEdit>(&pane, "name");
    type(name, "Ethernet VLAN 30");  // passes through "Ethernet" on the way
    QCoreApplication::processEvents();
    EXPECT_EQ(model->plannedVLANs()[0].name, "Lighting");  // nothing stored while typing
    EXPECT_EQ(presetServices(), (std::vector<std::string>{"Ethernet", "Lighting"}));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(model->plannedVLANs()[0].name, "Ethernet VLAN 30");
    EXPECT_EQ(presetServices(), (std::vector<std::string>{"Ethernet", "Ethernet VLAN 30"}));
}

TEST_F(VLANSafetyTest, PlanWritesThroughAServiceNameNeverMoveThatServicesPresets) {
    // Even a caller that stores every keystroke cannot move another interface's presets.
    makeEthernetModel();
    model->savePlan("Lighting", 30, std::string("en7"));
    const Uuid plan = model->plannedVLANs()[0].id;
    model->setPresets({manualPreset("Ethernet", "Studio", "10.0.0.5"), manualPreset("Lighting", "Dimmers", "10.1.0.5")});
    auto binding = model->planBinding(plan);
    ASSERT_TRUE(binding);
    std::string typed;
    for (const char c : std::string("Ethernet VLAN 30")) {
        typed += c;
        PlannedVLAN value = binding->get();
        value.name = typed;
        binding->set(value);
    }
    EXPECT_EQ(model->presets()[0].service, "Ethernet");
    EXPECT_EQ(model->presets()[0].name, "Studio");
    EXPECT_NE(model->presets()[1].service, "Ethernet");

    // A plan that carries a service's name deletes none of that service's presets.
    PlannedVLAN value = binding->get();
    value.name = "Ethernet";
    binding->set(value);
    model->deletePlan(plan, true);
    EXPECT_TRUE(model->plannedVLANs().empty());
    EXPECT_EQ(model->presets()[0].service, "Ethernet");

    // Nor of another plan's, while a plan's own presets still go with it.
    model->savePlan("Video", 40, std::nullopt);
    model->savePlan("Video", 41, std::nullopt);
    model->savePlan("Audio", 42, std::nullopt);
    model->setPresets({manualPreset("Video", "Cams", "10.2.0.5"), manualPreset("Audio", "Desk", "10.3.0.5")});
    model->deletePlan(model->plannedVLANs()[0].id, true);
    model->deletePlan(model->plannedVLANs()[1].id, true);
    EXPECT_EQ(presetServices(), std::vector<std::string>{"Video"});
}

TEST_F(VLANSafetyTest, DeleteDialogNeverOffersAnotherInterfacesPresets) {
    makeEthernetModel();
    model->savePlan("Ethernet", 30, std::string("en7"));
    model->setPresets({manualPreset("Ethernet", "Studio", "10.0.0.5")});
    PlannedVLANPane pane(*model, model->plannedVLANs()[0].id);
    QStringList buttons;
    QString informative;
    readNextBox(&buttons, &informative);
    pane.confirmDelete();
    // The order of a message box's buttons is the style's; what matters is which ones it offers.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Cancel", "Delete Plan"}));
    EXPECT_EQ(informative, "Nothing on the Mac changes \u2014 this VLAN was never created.");
}

TEST_F(VLANSafetyTest, FailedCreateDuringARetagPutsTheVLANBackWithItsSettings) {
    makeModel();
    const auto band = manualPreset("Stage", "Band", "10.100.10.20");
    model->setPresets({band});
    const auto stage = *model->vlan(*model->service("Stage"));
    failNextCreate();
    answer();
    model->editVLAN(stage, "Stage", 11, stage.parentDevice);

    ASSERT_EQ(ui->alerts.size(), 1u);
    EXPECT_EQ(lastAlert().rfind("Couldn't change VLAN “Stage”.\n\n** Error: The VLAN could not be created.", 0), 0u)
        << lastAlert();
    EXPECT_NE(lastAlert().find("“Stage” is unchanged: tag 10 on USB 10/100/1000 LAN."), std::string::npos);
    const auto vlan = macVLAN("Stage");
    ASSERT_TRUE(vlan);
    EXPECT_EQ((*vlan)["tag"], 10);
    const auto service = stateService(mac.dump(), "Stage");
    EXPECT_EQ(service["mode"], "manual");
    EXPECT_EQ(service["ip"], "10.100.10.5");
    EXPECT_EQ(service["mask"], "255.255.255.0");
    EXPECT_EQ(model->presets(), std::vector<NetworkPreset>{band});
    EXPECT_TRUE(model->plannedVLANs().empty());
}

TEST_F(VLANSafetyTest, VLANThatCannotBePutBackIsKeptAsAPlan) {
    makeModel();
    const auto band = manualPreset("Stage", "Band", "10.100.10.20");
    model->setPresets({band});
    const auto stage = *model->vlan(*model->service("Stage"));
    failNextCreate();
    failNextCreate();
    answer();
    model->editVLAN(stage, "FOH", 11, stage.parentDevice);

    ASSERT_EQ(ui->alerts.size(), 1u);
    EXPECT_NE(lastAlert().find("“Stage” was removed and couldn't be created again. It's kept as a planned VLAN"),
              std::string::npos)
        << lastAlert();
    EXPECT_FALSE(macVLAN("Stage"));
    ASSERT_EQ(model->plannedVLANs().size(), 1u);
    const PlannedVLAN plan = model->plannedVLANs()[0];
    EXPECT_EQ(plan.name, "Stage");
    EXPECT_EQ(plan.tag, 10);
    EXPECT_EQ(plan.parentDevice, std::optional<std::string>("en7"));
    EXPECT_EQ(model->selection(), std::optional<SidebarItem>(SidebarItem::plannedVLAN(plan.id)));
    // Its presets stay under its name, and so belong to the plan.
    EXPECT_EQ(model->presets(), std::vector<NetworkPreset>{band});
}

}  // namespace
