// The Shure network-mode badge in the scan table's "Control" cell: the probe's result as the scanner
// keeps it, read through its conversion to the badge's texts.
#include <gtest/gtest.h>

#include <QTest>

#include "Audio/ShureNetworkProbe.h"
#include "BridgeCheck/OUIDatabase.h"
#include "Scanner/ScanFakes.h"
#include "Scanner/ScanSwitches.h"
#include "Scanner/ScanTableModel.h"
#include "Scanner/SubnetScanner.h"
#include "Support/TemplateFixtures.h"

namespace {

// No switch knows any port.
class NoSwitches : public ScanSwitches {
public:
    SwitchPortLookup::PortMap ports;
    SwitchPortLookup::NameMap names;
    SwitchPortLookup::Maps maps() const override { return {&ports, &ports, &ports, &names, &names, &names}; }
    UniFiState unifi() const override { return {}; }
    std::optional<Time> netgearMapUpdated() const override { return std::nullopt; }
    std::vector<ScanRowMenu::SavedSwitch> netgearSwitches() const override { return {}; }
    std::vector<ScanRowMenu::SavedSwitch> luminexSwitches() const override { return {}; }
    void unifiConnect() override {}
    void unifiLoadCurrent() override {}
    void unifiRefreshPorts() override {}
    void netgearRefreshAll() override {}
    void startLuminexPolling() override {}
    void stopLuminexPolling() override {}
    void unifiPowerCycle(const std::string&, const std::string&, long long) override {}
    void netgearPowerCycle(const std::string&, long long) override {}
    void luminexPowerCycle(const std::string&, long long) override {}
};

ShureWireless::NetSettings settings(ShureWireless::NetSettings::Interface interface, std::string ip) {
    return {interface, false, std::move(ip), "255.255.255.0", std::nullopt, ""};
}

}  // namespace

TEST(ShureScanBadge, ShowsTheProbedModeInTheControlCell) {
    ShureNetworkProbe::registerBadgeConversion();
    static const OUIDatabase vendors("000EDD\tSHURE INCORPORATED\n");
    auto network = std::make_shared<FakeScanNetwork>();
    const std::string redundant = "10.0.0.3", unknown = "10.0.0.4", silent = "10.0.0.5";
    for (const auto& ip : {redundant, unknown, silent}) {
        network->pingReplies[ip] = 1.0;
        network->arp[ip] = "0:e:dd:0:0:" + ip.substr(ip.size() - 1);
        network->open.insert({ip, 2202});
    }
    using I = ShureWireless::NetSettings::Interface;
    ShureNetworkProbe::Result result{"ULXD4D", ShureNetworkMode::redundant, settings(I::control, "192.168.1.20"),
                                     settings(I::dantePrimary, "192.168.1.21"), std::nullopt};
    ShureNetworkProbe::Result noMode{"ULXD4D", std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    network->shure = {{redundant, QVariant::fromValue(result)}, {unknown, QVariant::fromValue(noMode)}};

    SubnetScanner scanner(network, std::make_shared<FakeScanClock>(), [](std::string_view mac) { return vendors.vendor(mac); },
                          [] { return TemplateFixtures::catalogue(); });
    NoSwitches switches;
    ScanTableModel table(scanner, switches);
    scanner.scan({redundant, unknown, silent}, "vscan0", std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return scanner.phase().kind == SubnetScanner::Phase::Kind::done && scanner.shureNet().size() == 2;
    }, 20000));

    const auto cell = [&](const std::string& ip, int role) {
        return table.index(table.rowOf(ip), ScanTableModel::controlColumn).data(role).toString();
    };
    ASSERT_FALSE(cell(redundant, Qt::DisplayRole).isEmpty());
    EXPECT_EQ(cell(redundant, ScanTableModel::ShureBadgeRole), "Redundant");
    EXPECT_EQ(cell(redundant, ScanTableModel::ShureHelpRole),
              QStringLiteral("Network mode: Redundant Audio (worked out from its IP settings)\n"
                             "Primary: Shure Control + Dante \u00B7 Secondary: backup Dante\n"
                             "Shure Control: 192.168.1.20 / 255.255.255.0\n"
                             "Dante Primary: 192.168.1.21 / 255.255.255.0\n"
                             "Change it on the receiver: DEVICE UTILITIES \u25B8 NETWORK \u25B8 CONFIGURATION, then "
                             "power-cycle."));
    EXPECT_EQ(cell(unknown, ScanTableModel::ShureBadgeRole), "") << "a result without a mode shows no badge";
    EXPECT_EQ(cell(silent, ScanTableModel::ShureBadgeRole), "");
}
