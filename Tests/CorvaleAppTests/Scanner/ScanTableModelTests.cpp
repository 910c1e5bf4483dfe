// The scan table's rows while a sweep's replies arrive in batches, some of them between rows already shown:
// the rows follow the scanner's list exactly, by row insertions alone, and a selected row stays selected. And
// what an offline row's age is counted on.
#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

#include "Scanner/ScanFakes.h"
#include "Scanner/ScanTableModel.h"
#include "Scanner/SubnetScan.h"
#include "Scanner/SubnetScanner.h"
#include "Support/TemplateFixtures.h"

namespace {

class ScanTableModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        scanner = std::make_unique<SubnetScanner>(network, std::make_shared<FakeScanClock>(), nullptr,
                                                  [] { return TemplateFixtures::catalogue(); });
        // 10,240 addresses; every other one answers. The sweep asks the even ones first, then the odd
        // ones, so the later batches land between rows already in the table.
        const auto range = SubnetScan::range("10.4.0.0", "10.4.39.255");
        for (std::size_t i = 0; i < range.size(); i += 2) ips.push_back(range[i]);
        for (std::size_t i = 1; i < range.size(); i += 2) ips.push_back(range[i]);
        for (std::size_t i = 0; i < range.size(); i += 4) network->pingReplies[range[i]] = 1.0;
        for (std::size_t i = 1; i < range.size(); i += 4) network->pingReplies[range[i]] = 2.0;
    }

    void scanToTheEnd() {
        scanner->scan(ips, "vscan0", std::nullopt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return scanner->cycles() == 1 && scanner->phase().kind == SubnetScanner::Phase::Kind::done; },
                                    120000));
    }

    static std::vector<std::string> rows(const ScanTableModel& table) {
        std::vector<std::string> out;
        for (int row = 0; row < table.rowCount(); ++row) out.push_back(table.ip(row));
        return out;
    }
    // What a table made afresh shows: the address, name and ping cells of every row.
    static std::vector<QString> cells(const ScanTableModel& table) {
        std::vector<QString> out;
        for (int row = 0; row < table.rowCount(); ++row)
            for (int column : {ScanTableModel::ipColumn, ScanTableModel::nameColumn, ScanTableModel::pingColumn})
                out.push_back(table.data(table.index(row, column)).toString());
        return out;
    }

    std::shared_ptr<FakeScanNetwork> network = std::make_shared<FakeScanNetwork>();
    FakeScanSwitches switches;
    std::unique_ptr<SubnetScanner> scanner;
    std::vector<std::string> ips;
};

TEST_F(ScanTableModelTest, RepliesBetweenShownRowsAreInsertedInPlaceAndKeepTheSelection) {
    ScanTableModel table(*scanner, switches);
    QItemSelectionModel selection(&table);
    QSignalSpy resets(&table, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&table, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&table, &QAbstractItemModel::rowsRemoved);
    int between = 0;  // insertions with rows after them
    QObject::connect(&table, &QAbstractItemModel::rowsInserted, &table,
                     [&](const QModelIndex&, int, int last) { between += last + 1 < table.rowCount(); });

    // Select a row as soon as the first batch is shown; later batches insert rows before it. After every
    // change each row reads the scanner's record at its own position.
    const std::string picked = "10.4.20.0";
    int misread = 0;
    QObject::connect(scanner.get(), &SubnetScanner::devicesChanged, &table, [&] {
        const auto& devices = scanner->devices();
        if (static_cast<std::size_t>(table.rowCount()) != devices.size()) ++misread;
        for (int row = 0; row < table.rowCount() && static_cast<std::size_t>(row) < devices.size(); ++row)
            misread += table.data(table.index(row, 0), ScanTableModel::IPRole).toString().toStdString() != devices[std::size_t(row)].ip;
        const int row = table.rowOf(picked);
        if (row >= 0 && !selection.hasSelection()) selection.select(table.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    });
    scanToTheEnd();

    std::vector<std::string> expected;
    for (const auto& device : scanner->devices()) expected.push_back(device.ip);
    ASSERT_EQ(expected.size(), 5120u);
    EXPECT_EQ(rows(table), expected);
    EXPECT_EQ(misread, 0);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removals.count(), 0);
    EXPECT_GT(inserts.count(), 2);
    EXPECT_GT(between, 0) << "the odd replies went in between the even rows";
    ASSERT_EQ(selection.selectedRows().size(), 1);
    EXPECT_EQ(table.ip(selection.selectedRows().front().row()), picked);

    // Row for row, the table says what one made after the scan says.
    const ScanTableModel fresh(*scanner, switches);
    EXPECT_EQ(cells(table), cells(fresh));
}

TEST_F(ScanTableModelTest, ASearchSetDuringTheSweepKeepsOnlyItsRows) {
    ScanTableModel table(*scanner, switches);
    table.setFilter(QStringLiteral("10.4.3"));
    scanToTheEnd();

    ScanTableModel fresh(*scanner, switches);
    fresh.setFilter(QStringLiteral("10.4.3"));
    ASSERT_GT(fresh.rowCount(), 0);
    EXPECT_LT(fresh.rowCount(), 5120);
    EXPECT_EQ(rows(table), rows(fresh));
    EXPECT_EQ(cells(table), cells(fresh));

    // Clearing the search brings every row back, in order.
    table.setFilter({});
    std::vector<std::string> expected;
    for (const auto& device : scanner->devices()) expected.push_back(device.ip);
    EXPECT_EQ(rows(table), expected);
}

// An offline row's age counts on the monotonic clock. Seen while the wall clock ran an hour ahead, and shown
// after it was set back to the right time, the row reads the seconds that passed, not "-3600s ago".
TEST(ScanTableModelClockTest, AnOfflineRowsAgeFollowsTheMonotonicClockNotTheWallClock) {
    auto network = std::make_shared<FakeScanNetwork>();
    auto clock = std::make_shared<FakeScanClock>();
    clock->wall = std::chrono::system_clock::now() + std::chrono::hours(1);
    SubnetScanner scanner(network, clock, nullptr, [] { return TemplateFixtures::catalogue(); });
    FakeScanSwitches switches;
    ScanTableModel table(scanner, switches);
    const auto scan = [&](int cycles) {
        scanner.scan({"10.0.0.1", "10.0.0.2"}, "vscan0", std::nullopt);
        return QTest::qWaitFor([&] { return scanner.cycles() == cycles && scanner.phase().kind == SubnetScanner::Phase::Kind::done; },
                               20000);
    };
    network->pingReplies = {{"10.0.0.1", 1.0}, {"10.0.0.2", 1.0}};
    ASSERT_TRUE(scan(1));

    network->pingReplies.erase("10.0.0.2");
    clock->advance(12);
    clock->wall -= std::chrono::hours(1);
    ASSERT_TRUE(scan(2));
    const int row = table.rowOf("10.0.0.2");
    ASSERT_GE(row, 0);
    EXPECT_EQ(table.data(table.index(row, ScanTableModel::pingColumn)).toString(), QStringLiteral("offline · 12s ago"));

    // A step the other way does not add an hour either.
    clock->advance(50);
    clock->wall += std::chrono::hours(2);
    EXPECT_EQ(table.data(table.index(row, ScanTableModel::pingColumn)).toString(), QStringLiteral("offline · 1m ago"));
}

}  // namespace
