#pragma once
// The NDI sources table: one row per source the search leaves, in the browser's order, in five columns.
// Updates are row-exact: sources that appear or go away are inserted or removed, rows whose source or
// reach changed are redrawn, and an update with nothing changed emits nothing, so the selection and the
// scroll position survive the browser's announcements.
#include <QAbstractTableModel>

#include <string>
#include <vector>

#include "BridgeCheck/DanteDevice.h"
#include "NDI/NDISources.h"
#include "Ping/Ping.h"

class NDISourcesTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { sourceColumn, machineColumn, addressColumn, makerColumn, reachColumn, columnCount_ };
    enum Role {
        NameRole = Qt::UserRole + 1,  // the source's full advertised name, the row's identifier
        SymbolRole,                   // the symbol before the text ("checkmark.circle.fill"), or none
    };

    static constexpr int minimumWidths[columnCount_] = {140, 100, 120, 110, 140};
    static constexpr int idealWidths[columnCount_] = {200, 150, 150, 150, 200};

    explicit NDISourcesTableModel(QObject* parent = nullptr);

    // The rows to show, with the local networks that reach them.
    void setRows(const std::vector<DanteDevice>& devices, const std::vector<Ping::NamedSubnet>& subnets);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const DanteDevice& device(int row) const { return m_rows[static_cast<std::size_t>(row)].device; }
    // The row of a name, or -1.
    int rowOf(const std::string& name) const;

private:
    struct Row {
        DanteDevice device;
        NDISources::Reach reach;
        bool operator==(const Row&) const = default;
    };

    QVariant cell(const Row& row, int column, int role) const;

    std::vector<Row> m_rows;
};
