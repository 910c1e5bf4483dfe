#pragma once
// The scan window's table: one row per device the search leaves, in the scanner's order (by address), in
// eight columns. Updates are row-exact: rows that appear or go away are inserted or removed, rows whose
// record changed are redrawn, and a refresh with nothing changed emits nothing, so the selection and the
// scroll position survive a rescan. The cells' texts come from the pure cell rules; the delegate draws
// their badges.
#include <QAbstractTableModel>
#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Scanner/ScanCellText.h"

class SubnetScanner;
class ScanSwitches;

class ScanTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ipColumn, nameColumn, makerColumn, macColumn, pingColumn, webColumn, controlColumn, portColumn, columnCount_ };

    enum Role {
        ToneRole = Qt::UserRole + 1,  // ScanCells::Tone of the text
        BadgeRole,                    // text of the capsule after the text ("NEW", the confidence, the PoE badge)
        BadgeToneRole,                // ScanCells::Tone of the badge
        MoreRole,                     // "+2" after the confidence badge
        DimRole,                      // bool: the cell is drawn faded (an offline row's address)
        IconRole,                     // symbol name before the text ("wifi", "cable.connector")
        LinkRole,                     // bool: the text is a link (the web cell)
        MonospaceRole,                // bool: monospaced glyphs (the MAC)
        IPRole,                       // the row's address
        ShureBadgeRole,               // the control cell's Shure network-mode badge text
        ShureHelpRole,                // that badge's tooltip
    };

    ScanTableModel(SubnetScanner& scanner, ScanSwitches& switches, QObject* parent = nullptr);

    // The search text; rows that do not match are removed, rows that match again come back.
    void setFilter(const QString& filter);
    const QString& filter() const { return m_filter; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The address of a row.
    const std::string& ip(int row) const { return m_rows[static_cast<std::size_t>(row)].ip; }
    // The row of an address, or -1.
    int rowOf(const std::string& ip) const;
    // The scanner's devices the rows show, in order.
    std::vector<ScannedDevice> shown() const;

    static constexpr int minimumWidths[columnCount_] = {120, 120, 140, 130, 80, 50, 200, 150};
    static constexpr int idealWidths[columnCount_] = {140, 170, 190, 140, 110, 60, 280, 200};

private:
    struct Row {
        std::uint32_t key = 0;   // the address's value, the rows' order
        std::string ip;
        std::size_t device = 0;  // position in the scanner's list
        std::size_t hash = 0;    // of the record, to tell a changed row
    };

    // Brings the rows to the scanner's list after the search, with the fewest row signals.
    void sync();
    // Rows the scanner only added: put in at their places without walking the others. Returns false when
    // the rows cannot follow that way (a search is set), and the sync that follows does it.
    bool inserted(const QList<int>& added, const QList<int>& changed);
    // Redraws the rows of these positions in the scanner's list.
    void updated(const QList<int>& deviceRows);
    // Every row redrawn, as when the scanner's phase or the switch maps change what the cells say.
    void redrawAll();
    std::vector<Row> wanted() const;
    const ScannedDevice& device(int row) const;
    QVariant cell(const ScannedDevice& device, int column, int role) const;

    QPointer<SubnetScanner> m_scanner;
    QPointer<ScanSwitches> m_switches;
    QString m_filter;
    std::vector<Row> m_rows;
    bool m_insertedAhead = false;  // the rows already follow the list change that is being announced
};
