// The service pane against the simulated Mac: a preset edited in place and applied, "Set to DHCP",
// presets moved over from a gone interface, and a refresh that leaves a field being typed in alone.
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "Interfaces/ServiceDetailPane.h"
#include "Support/LibrarySamples.h"
#include "Support/PaneHarness.h"
#include "Ui/CollapsibleHeader.h"
#include "Ui/InlinePresetSection.h"
#include "Ui/StatusDotView.h"

namespace ServiceDetailPaneTests {

namespace {

constexpr const char* lan = "USB 10/100/1000 LAN";          // en7, DHCP lease 192.168.1.20/24
constexpr const char* slot = "Thunderbolt Ethernet Slot 1";  // en8, manual 10.10.0.5/16

class ServiceDetailPaneTest : public PaneTest {
protected:
    std::unique_ptr<ServiceDetailPane> open(const std::string& name) {
        auto pane = std::make_unique<ServiceDetailPane>(*model, name);
        pane->resize(860, 700);
        pane->show();
        return pane;
    }
    static std::vector<InlinePresetSection*> visibleCards(QWidget* pane) {
        std::vector<InlinePresetSection*> visible;
        for (auto* c : pane->findChildren<InlinePresetSection*>())
            if (c->isVisible()) visible.push_back(c);
        return visible;
    }
    static InlinePresetSection* card(QWidget* pane, int index) {
        const auto visible = visibleCards(pane);
        EXPECT_LT(index, static_cast<int>(visible.size()));
        return index < static_cast<int>(visible.size()) ? visible[index] : nullptr;
    }
};

TEST_F(ServiceDetailPaneTest, PresetIsEditedInPlaceAndApplied) {
    makeModel();
    const auto show = manualPreset(lan, "Show LAN", "10.0.50.20", "255.255.255.0", "10.0.50.1");
    model->setPresets({show});
    auto pane = open(lan);

    InlinePresetSection* showCard = card(pane.get(), 0);
    ASSERT_TRUE(showCard);
    auto* edit = child<QPushButton>(showCard, "edit");
    EXPECT_EQ(edit->text(), "Edit");
    EXPECT_FALSE(child<QWidget>(showCard, "editor")->isVisible());
    edit->click();
    ASSERT_TRUE(eventually([&] { return child<QWidget>(showCard, "editor")->isVisible(); }));
    EXPECT_TRUE(model->expanded().contains(show.id));
    EXPECT_EQ(edit->text(), "Done");

    auto* ip = child<QLineEdit>(showCard, "IP Address");
    type(ip, "10.0.50.21");
    EXPECT_EQ(model->presets()[0].ip, "10.0.50.21");
    ip->setCursorPosition(3);

    // A refresh of the network state and a library change elsewhere leave the field alone.
    refreshNow();
    model->addPreset(slot, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(card(pane.get(), 0), showCard);
    EXPECT_EQ(ip->text(), "10.0.50.21");
    EXPECT_EQ(ip->cursorPosition(), 3);

    // An invalid mask blocks Apply and says why; a prefix length is fine and hinted.
    auto* mask = child<QLineEdit>(showCard, "Subnet Mask");
    auto* apply = child<QPushButton>(showCard, "apply");
    type(mask, "33");
    QCoreApplication::processEvents();
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(apply->toolTip(), "Apply this preset");
    bool listed = false;
    for (auto* label : showCard->findChildren<QLabel*>("text"))
        listed = listed || label->text() == "Subnet mask isn't valid (use 255.255.255.0 or /24).";
    EXPECT_TRUE(listed);
    type(mask, "/24");
    QCoreApplication::processEvents();
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_EQ(mask->parentWidget()->findChild<QLabel*>("hint")->text(), "= 255.255.255.0");

    answer();
    apply->click();
    ASSERT_TRUE(eventually([&] { return stateService(mac.dump(), lan)["ip"] == "10.0.50.21"; }));
    EXPECT_EQ(stateService(mac.dump(), lan)["mask"], "255.255.255.0");
    ASSERT_TRUE(eventually([&] {
        return child<QLabel>(showCard, "mark")->property("active").toBool();
    }));
}

TEST_F(ServiceDetailPaneTest, SetToDHCPAppliesWithoutStoringAndFollowsTheServiceState) {
    makeModel();
    auto pane = open(slot);
    auto* dhcp = child<QPushButton>(pane.get(), "setDHCP");
    EXPECT_TRUE(dhcp->isEnabled());
    answer();
    dhcp->click();
    ASSERT_TRUE(eventually([&] { return stateService(mac.dump(), slot)["mode"] == "dhcp"; }));
    EXPECT_TRUE(model->presets().empty());

    // A disabled service can't be set or saved from, but can get a preset.
    auto bridge = open("Thunderbolt Bridge");
    EXPECT_FALSE(child<QPushButton>(bridge.get(), "setDHCP")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(bridge.get(), "saveCurrent")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(bridge.get(), "addPreset")->isEnabled());
    EXPECT_EQ(child<QLabel>(bridge.get(), "Configure")->text(), "Disabled");
}

TEST_F(ServiceDetailPaneTest, TheHeaderAndTheVLANRowsReadTheStateAsTheSidebarDoes) {
    // The Thunderbolt port set to manual with no address yet: its link is up, it has no address.
    withoutAddress(slot);
    makeModel();

    struct Shown {
        QString status;
        QString dot;
        QString tooltip;
    };
    const auto shown = [](QWidget* pane) {
        auto* dot = child<StatusDotView>(pane, "statusDot");
        return Shown{child<QLabel>(pane, "status")->text(), dot->accessibleName(), dot->toolTip()};
    };

    // Connected: the long status with the link's speed, which is also the green dot's tooltip.
    auto connected = open(lan);
    Shown header = shown(connected.get());
    EXPECT_EQ(header.status, "Connected \u00B7 1 Gb/s");
    EXPECT_EQ(header.dot, "green");
    EXPECT_EQ(header.tooltip, "Connected \u00B7 1 Gb/s");
    // The port's VLAN row: the VLAN service's dot and short status.
    auto* row = child<QWidget>(connected.get(), "vlanRow");
    EXPECT_EQ(child<QLabel>(row, "detail")->text(), "Tag 10 \u00B7 10.100.10.5");
    EXPECT_EQ(child<StatusDotView>(row, "statusDot")->accessibleName(), "green");

    // No address: a yellow dot that says why.
    auto waiting = open(slot);
    header = shown(waiting.get());
    EXPECT_EQ(header.status, "Link up \u00B7 no IP address \u00B7 1 Gb/s");
    EXPECT_EQ(header.dot, "yellow");
    EXPECT_EQ(header.tooltip, "Cable connected, but no IP address yet (waiting for DHCP, or no DHCP server on this network).");

    // A VLAN whose parent adapter is unplugged: the dashed ring, and the VLAN's own words.
    ASSERT_EQ(mac.ctl({"unplug", "en7"}).exitCode, 0);
    refreshNow();
    auto vlan = open("Stage");
    header = shown(vlan.get());
    EXPECT_EQ(header.status, "Parent adapter not plugged in");
    EXPECT_EQ(header.dot, "dashedRing");
    EXPECT_EQ(header.tooltip, "This adapter isn't plugged in.");
}

TEST_F(ServiceDetailPaneTest, StrandedPresetsMoveHereAndFoldingHidesTheCards) {
    makeModel();
    const auto a = manualPreset("Ethernet 2", "A", "10.0.0.2");
    const auto b = manualPreset("Ethernet 2", "B", "10.0.0.3");
    model->setPresets({a, b});
    auto pane = open(lan);

    auto* stranded = child<QWidget>(pane.get(), "strandedPresets");
    EXPECT_TRUE(stranded->isVisible());
    EXPECT_EQ(child<QLabel>(stranded, "name")->text(), "\u201CEthernet 2\u201D");
    EXPECT_EQ(child<QLabel>(stranded, "detail")->text(), "2 presets \u00B7 A, B");
    EXPECT_NE(child<QLabel>(stranded, "footer")->text().indexOf("\u201CUSB 10/100/1000 LAN\u201D"), -1);
    EXPECT_TRUE(child<QLabel>(pane.get(), "noPresets")->isVisible());

    std::vector<std::string> banners;
    QObject::connect(model.get(), &AppModel::bannerChanged, [&] {
        if (model->banner()) banners.push_back(model->banner()->text);
    });
    for (auto* button : stranded->findChildren<QPushButton*>())
        if (button->text() == "Move Here") button->click();
    ASSERT_TRUE(eventually([&] { return !stranded->isVisible(); }));
    EXPECT_EQ(presetServices(), (std::vector<std::string>{lan, lan}));
    EXPECT_TRUE(banners.empty());
    EXPECT_FALSE(child<QLabel>(pane.get(), "noPresets")->isVisible());
    ASSERT_EQ(visibleCards(pane.get()).size(), 2u);
    EXPECT_EQ(child<QLabel>(card(pane.get(), 0), "name")->text(), "A");

    // Folding leaves only the header, with the count; the setting holds for every service.
    auto* header = child<CollapsibleHeader>(pane.get(), "presetsHeader");
    header->toggle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(visibleCards(pane.get()).empty());
    EXPECT_EQ(header->summary(), "2 presets");
    EXPECT_EQ(header->toolTip(), "Show presets for this interface");
    auto other = open(slot);
    EXPECT_TRUE(child<CollapsibleHeader>(other.get(), "presetsHeader")->collapsed());
    EXPECT_FALSE(child<QLabel>(other.get(), "noPresets")->isVisible());
    header->toggle();
    QCoreApplication::processEvents();
    EXPECT_EQ(visibleCards(pane.get()).size(), 2u);

    // Hiding flips the eye at once and keeps the pane.
    auto* hide = child<QToolButton>(pane.get(), "hide");
    EXPECT_EQ(hide->toolTip(), "Hide from the sidebar");
    hide->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->hiddenServices().contains(lan));
    EXPECT_EQ(hide->toolTip(), "Hidden from the sidebar \u2014 click to show");
}

}  // namespace

}  // namespace ServiceDetailPaneTests
