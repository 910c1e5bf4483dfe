// The Shure network-mode badge in the scan table's "Control" cell: the probe's result as the scanner
// keeps it, read through its conversion to the badge's texts, and drawn by the table's cell delegate.
#include <gtest/gtest.h>

#include <QDir>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include "Audio/ShureNetworkProbe.h"
#include "BridgeCheck/OUIDatabase.h"
#include "Scanner/ScanCellDelegate.h"
#include "Scanner/ScanFakes.h"
#include "Scanner/ScanTableModel.h"
#include "Scanner/SubnetScanner.h"
#include "Support/Screenshot.h"
#include "Support/TemplateFixtures.h"

namespace ShureScanBadgeTests {

namespace {

ShureWireless::NetSettings settings(ShureWireless::NetSettings::Interface interface, std::string ip) {
    return {interface, false, std::move(ip), "255.255.255.0", std::nullopt, ""};
}

// A finished scan of three Shure devices on port 2202: a redundant ULX-D whose probe found its mode, one
// whose probe found no mode, and one the probe never reached.
class ShureScanBadge : public ::testing::Test {
protected:
    void SetUp() override {
        ShureNetworkProbe::registerBadgeConversion();
        static const OUIDatabase vendors("000EDD\tSHURE INCORPORATED\n");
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

        scanner = std::make_unique<SubnetScanner>(
            network, std::make_shared<FakeScanClock>(), [](std::string_view mac) { return vendors.vendor(mac); },
            [] { return TemplateFixtures::catalogue(); });
        table = std::make_unique<ScanTableModel>(*scanner, switches);
        scanner->scan({redundant, unknown, silent}, "vscan0", std::nullopt);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return scanner->phase().kind == SubnetScanner::Phase::Kind::done && scanner->shureNet().size() == 2;
        }, 20000));
    }

    const std::string redundant = "10.0.0.3", unknown = "10.0.0.4", silent = "10.0.0.5";
    std::shared_ptr<FakeScanNetwork> network = std::make_shared<FakeScanNetwork>();
    FakeScanSwitches switches;
    std::unique_ptr<SubnetScanner> scanner;
    std::unique_ptr<ScanTableModel> table;
};

}  // namespace

TEST_F(ShureScanBadge, ShowsTheProbedModeInTheControlCell) {
    const auto cell = [&](const std::string& ip, int role) {
        return table->index(table->rowOf(ip), ScanTableModel::controlColumn).data(role).toString();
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

// A picture of the table (run by scripts/screenshot-shure): the first row's "Control" cell ends in its
// "Redundant" badge, the other two rows have none.
TEST_F(ShureScanBadge, DISABLED_Screenshot) {
    QTableView view;
    view.setModel(table.get());
    view.setItemDelegate(new ScanCellDelegate(&view));
    view.setShowGrid(false);
    view.setAlternatingRowColors(true);
    view.setWordWrap(false);
    view.verticalHeader()->hide();
    view.verticalHeader()->setDefaultSectionSize(QFontMetrics(view.font()).height() + 10);
    // Without a switch the scan window hides the two switch-port columns.
    view.setColumnHidden(ScanTableModel::nameColumn, true);
    view.setColumnHidden(ScanTableModel::portColumn, true);
    int width = 2;
    for (int column = 0; column < ScanTableModel::columnCount_; ++column) {
        view.setColumnWidth(column, ScanTableModel::idealWidths[column]);
        if (!view.isColumnHidden(column)) width += ScanTableModel::idealWidths[column];
    }
    const int rows = view.horizontalHeader()->sizeHint().height() + 3 * view.verticalHeader()->defaultSectionSize();
    view.resize(width, rows + 2);
    const QString dir = qEnvironmentVariable("VANTREL_SHOT_DIR", QDir::tempPath());
    EXPECT_TRUE(saveScreenshot(view, dir + "/scan-shure-badge.png"));
}

}  // namespace ShureScanBadgeTests
