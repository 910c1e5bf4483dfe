#include "NDI/NDISourcesTableModel.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include <set>

#include "Platform/QtText.h"
#include "Ui/Icons.h"
#include "Ui/StateColors.h"

namespace {

QColor secondary() { return QGuiApplication::palette().color(QPalette::PlaceholderText); }

constexpr const char* titles[NDISourcesTableModel::columnCount_] = {"Source", "Machine", "IP Address", "Manufacturer",
                                                                     "Reachable via"};

}  // namespace

NDISourcesTableModel::NDISourcesTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int NDISourcesTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int NDISourcesTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnCount_; }

QVariant NDISourcesTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount_) return {};
    return QString::fromUtf8(titles[section]);
}

int NDISourcesTableModel::rowOf(const std::string& name) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].device.name == name) return static_cast<int>(i);
    return -1;
}

void NDISourcesTableModel::setRows(const std::vector<DanteDevice>& devices, const std::vector<Ping::NamedSubnet>& subnets) {
    std::vector<Row> next;
    next.reserve(devices.size());
    for (const auto& device : devices) next.push_back({device, NDISources::reach(device.ipv4, subnets)});

    std::set<std::string> nextNames;
    for (const auto& row : next) nextNames.insert(row.device.name);
    // Rows that went away, from the end so that the earlier positions hold.
    for (int r = static_cast<int>(m_rows.size()) - 1; r >= 0; --r) {
        if (nextNames.contains(m_rows[static_cast<std::size_t>(r)].device.name)) continue;
        beginRemoveRows({}, r, r);
        m_rows.erase(m_rows.begin() + r);
        endRemoveRows();
    }
    // The browser keeps its order, so the rows left are in the new order; should they not be, start afresh.
    std::set<std::string> oldNames;
    for (const auto& row : m_rows) oldNames.insert(row.device.name);
    std::vector<std::string> keptOrder;
    for (const auto& row : next)
        if (oldNames.contains(row.device.name)) keptOrder.push_back(row.device.name);
    bool inOrder = keptOrder.size() == m_rows.size();
    for (std::size_t i = 0; inOrder && i < keptOrder.size(); ++i) inOrder = keptOrder[i] == m_rows[i].device.name;
    if (!inOrder) {
        beginResetModel();
        m_rows = std::move(next);
        endResetModel();
        return;
    }
    // New rows are inserted where they belong; kept rows take their new record and are redrawn if it changed.
    for (std::size_t j = 0; j < next.size(); ++j) {
        const int at = static_cast<int>(j);
        if (j < m_rows.size() && m_rows[j].device.name == next[j].device.name) {
            if (m_rows[j] == next[j]) continue;
            m_rows[j] = next[j];
            emit dataChanged(index(at, 0), index(at, columnCount_ - 1));
            continue;
        }
        beginInsertRows({}, at, at);
        m_rows.insert(m_rows.begin() + at, next[j]);
        endInsertRows();
    }
}

QVariant NDISourcesTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount() || index.column() < 0 ||
        index.column() >= columnCount_)
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    if (role == NameRole) return qs(row.device.name);
    return cell(row, index.column(), role);
}

QVariant NDISourcesTableModel::cell(const Row& row, int column, int role) const {
    const DanteDevice& d = row.device;
    switch (column) {
    case sourceColumn:
        if (role == Qt::DisplayRole) return qs(NDISources::split(d.name).source);
        if (role == Qt::FontRole) {
            QFont medium;
            medium.setWeight(QFont::Medium);
            return medium;
        }
        return {};
    case machineColumn:
        if (role == Qt::DisplayRole) return qs(NDISources::split(d.name).machine);
        if (role == Qt::ForegroundRole) return secondary();
        return {};
    case addressColumn:
        if (role == Qt::DisplayRole) return qs(NDISources::addressText(d.ipv4, d.port, d.ipv6Only));
        if (role == Qt::ForegroundRole && !d.ipv4) return secondary();
        return {};
    case makerColumn:
        if (role == Qt::DisplayRole) return d.vendor ? qs(*d.vendor) : QStringLiteral("\u2014");
        if (role == Qt::ForegroundRole && !d.vendor) return secondary();
        return {};
    case reachColumn: {
        using Kind = NDISources::Reach::Kind;
        const auto& reach = row.reach;
        if (role == Qt::DisplayRole) return qs(reach.text);
        if (role == Qt::ForegroundRole)
            return reach.kind == Kind::noAddress ? secondary()
                   : reach.kind == Kind::reached ? StateColors::green()
                                                 : StateColors::orange();
        if (role == Qt::ToolTipRole && reach.kind == Kind::noSubnet) return qs(reach.help);
        const char* symbol = reach.kind == Kind::reached    ? "checkmark.circle.fill"
                             : reach.kind == Kind::noSubnet ? "exclamationmark.triangle.fill"
                                                            : nullptr;
        if (role == SymbolRole) return symbol ? QVariant(QString::fromUtf8(symbol)) : QVariant();
        if (role == Qt::DecorationRole && symbol) return Icons::icon(symbol);
        return {};
    }
    default: return {};
    }
}
