// A Mac whose VPN holds the default route on a tunnel that no service owns, with wired ports that have
// no cable and tunnels that are down: what the model, the sidebar and the detail pane make of it.
#include <QCoreApplication>
#include <QLabel>

#include "Shell/DetailArea.h"
#include "Shell/MainSidebar.h"
#include "Platform/ToolVisibility.h"
#include "Support/ModelHarness.h"

namespace VPNMacTests {

namespace {

const std::string usbLAN = "USB 10/100/1000 LAN";  // en7: "media: none"
const std::string slot1 = "Thunderbolt Ethernet Slot 1";  // en8: "media: autoselect <full-duplex>"
const std::string ethernet = "Ethernet";  // en9: "media: autoselect (none)"

class VPNMacTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        const ToolRun reset = mac.ctl({"reset", QStringLiteral(VANTREL_FIXTURES "/macnetsim/vpn-state.json")});
        ASSERT_EQ(reset.exitCode, 0) << reset.err;
        makeModel();
    }

    QStringList interfaceRows(const MainSidebar& sidebar) const { return sidebar.rowTexts(MainSidebar::interfacesTitle); }
    static QStringList texts(const DetailArea& detail) {
        QCoreApplication::processEvents();  // the pane redraws on the next turn
        QStringList out;
        for (const QLabel* label : detail.currentPane()->findChildren<QLabel*>()) out << label->text();
        return out;
    }
};

TEST_F(VPNMacTest, TheTunnelCarriesTheInternetAndNoServiceClaimsIt) {
    const std::vector<std::string> listed = {"Wi-Fi", "Office VPN", usbLAN, slot1, ethernet, "Thunderbolt Bridge"};
    std::vector<std::string> names;
    for (const auto& s : model->services()) names.push_back(s.name);
    EXPECT_EQ(names, listed) << "tunnels, up or down, are no services";
    EXPECT_EQ(model->serviceOrder(), listed);
    EXPECT_EQ(model->internetDevice(), "utun3");
    EXPECT_EQ(model->internetService(), std::nullopt);

    const std::pair<std::string, LinkState> states[] = {
        {"Wi-Fi", {LinkState::Kind::connected, "192.168.0.42"}},
        // No device: its configured address speaks for it.
        {"Office VPN", {LinkState::Kind::connected, "10.8.0.2"}},
        {usbLAN, {LinkState::Kind::noLink, ""}},
        {slot1, {LinkState::Kind::noLink, ""}},
        {ethernet, {LinkState::Kind::noLink, ""}},
        {"Thunderbolt Bridge", {LinkState::Kind::disabled, ""}},
    };
    for (const auto& [name, state] : states) {
        const auto info = service(name);
        ASSERT_TRUE(info) << name;
        EXPECT_EQ(info->state(), state) << name << ": " << info->state().title();
    }

    // Once the VPN is gone the service order decides again.
    ASSERT_EQ(mac.ctl({"unplug", "utun3"}).exitCode, 0);
    refreshNow();
    EXPECT_EQ(model->internetDevice(), "en0");
    EXPECT_EQ(model->internetService(), "Wi-Fi");
}

TEST_F(VPNMacTest, PortsWithoutACableShowTheirStateAndNoSpeed) {
    // What the interface tool said of the three ports: no active media, or an active media of none.
    const std::pair<std::string, std::optional<std::string>> speeds[] = {
        {usbLAN, std::nullopt}, {slot1, std::nullopt}, {ethernet, "none"}};
    for (const auto& [name, speed] : speeds) {
        const auto info = service(name);
        ASSERT_TRUE(info && info->hardware) << name;
        EXPECT_EQ(info->hardware->linkActive, false) << name;
        EXPECT_EQ(info->hardware->speedLabel(), speed) << name;
    }

    ToolVisibility tools;
    MainSidebar sidebar(*model, tools);
    const QStringList rows = interfaceRows(sidebar);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_TRUE(rows[0].startsWith("Wi-Fi\n"));
    EXPECT_TRUE(rows[1].startsWith("Office VPN\n"));
    EXPECT_EQ(rows.mid(2), (QStringList{QString::fromStdString(usbLAN) + "\nNo cable", QString::fromStdString(slot1) + "\nNo cable",
                                        QString::fromStdString(ethernet) + "\nNo cable", "Thunderbolt Bridge\nDisabled"}));

    DetailArea pane(*model, PaneRegistry::standard());
    for (const auto& name : {usbLAN, slot1, ethernet}) {
        SCOPED_TRACE(name);
        model->setSelection(SidebarItem::service(name));
        const QStringList shown = texts(pane);
        EXPECT_TRUE(shown.contains(QString::fromStdString(name)));
        EXPECT_TRUE(shown.contains("No cable / no link"));
        for (const QString& text : shown) {
            EXPECT_NE(text, "none");
            for (const char* speedWord : {"Gb/s", "Mb/s", "autoselect", "duplex"})
                EXPECT_FALSE(text.contains(speedWord)) << text.toStdString();
        }
    }
}

}  // namespace

}  // namespace VPNMacTests
