#include "Scanner/ScanTableModel.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <chrono>
#include <utility>

#include "Platform/QtText.h"
#include "Scanner/ScanSwitches.h"
#include "Scanner/ScanWindowRules.h"
#include "Scanner/SubnetScan.h"
#include "Scanner/SubnetScanner.h"
#include "Scanner/SwitchPortLookup.h"

namespace {

QVariant tone(ScanCells::Tone tone) { return static_cast<int>(tone); }

}  // namespace

ScanTableModel::ScanTableModel(SubnetScanner& scanner, ScanSwitches& switches, QObject* parent)
    : QAbstractTableModel(parent), m_scanner(&scanner), m_switches(&switches) {
    connect(&scanner, &SubnetScanner::devicesInserted, this,
            [this](const QList<int>& added, const QList<int>& changed) { m_insertedAhead = inserted(added, changed); });
    connect(&scanner, &SubnetScanner::devicesChanged, this, [this] {
        if (!std::exchange(m_insertedAhead, false)) sync();
    });
    connect(&scanner, &SubnetScanner::devicesUpdated, this, &ScanTableModel::updated);
    // The web and control placeholders follow the phase.
    connect(&scanner, &SubnetScanner::phaseChanged, this, &ScanTableModel::redrawAll);
    connect(&scanner, &SubnetScanner::shureNetChanged, this, &ScanTableModel::redrawAll);
    for (auto signal : {&ScanSwitches::unifiChanged, &ScanSwitches::netgearChanged, &ScanSwitches::luminexChanged})
        connect(&switches, signal, this, [this] {
            // A search on a switch or client name depends on the maps too.
            if (!m_filter.trimmed().isEmpty()) sync();
            redrawAll();
        });
    sync();
}

void ScanTableModel::setFilter(const QString& filter) {
    if (filter == m_filter) return;
    m_filter = filter;
    sync();
}

std::vector<ScanTableModel::Row> ScanTableModel::wanted() const {
    std::vector<Row> rows;
    if (!m_scanner) return rows;
    const auto& devices = m_scanner->devices();
    const auto keep = [&](std::size_t i) {
        rows.push_back({SubnetScan::sortKey(devices[i].ip), devices[i].ip, i, std::hash<ScannedDevice>{}(devices[i])});
    };
    if (m_filter.isEmpty()) {
        rows.reserve(devices.size());
        for (std::size_t i = 0; i < devices.size(); ++i) keep(i);
        return rows;
    }
    // The filter keeps the scanner's order, so its rows are found again by walking the list once.
    const auto kept = ScanWindowRules::filter(devices, m_filter.toStdString(), m_switches->maps());
    std::size_t i = 0;
    for (const auto& device : kept) {
        while (i < devices.size() && devices[i].ip != device.ip) ++i;
        if (i == devices.size()) break;
        keep(i++);
    }
    return rows;
}

void ScanTableModel::sync() {
    std::vector<Row> next = wanted();

    // Rows are in ascending address order with one row per address, so old and new rows pair up in one
    // walk. Anything else (texts that are not addresses) is shown afresh.
    const auto strictlyAscending = [](const std::vector<Row>& rows) {
        for (std::size_t i = 1; i < rows.size(); ++i)
            if (rows[i - 1].key >= rows[i].key) return false;
        return true;
    };
    if (!strictlyAscending(m_rows) || !strictlyAscending(next)) {
        beginResetModel();
        m_rows = std::move(next);
        endResetModel();
        return;
    }

    // Rows that went away, from the end so that the earlier positions hold, in runs.
    std::vector<char> kept(m_rows.size(), 0);
    for (std::size_t i = 0, j = 0; i < m_rows.size() && j < next.size();) {
        if (m_rows[i].key == next[j].key) {
            kept[i] = 1;
            ++i;
            ++j;
        } else if (m_rows[i].key < next[j].key) {
            ++i;
        } else {
            ++j;
        }
    }
    for (int last = static_cast<int>(m_rows.size()) - 1; last >= 0;) {
        if (kept[static_cast<std::size_t>(last)]) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !kept[static_cast<std::size_t>(first - 1)]) --first;
        beginRemoveRows({}, first, last);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
        endRemoveRows();
        last = first - 1;
    }

    // What is left is in the new order; new rows are inserted in runs, kept rows take their new record.
    std::size_t k = 0;
    int changedFirst = -1, changedLast = -1;
    const auto flushChanged = [&] {
        if (changedFirst < 0) return;
        emit dataChanged(index(changedFirst, 0), index(changedLast, columnCount_ - 1));
        changedFirst = changedLast = -1;
    };
    for (std::size_t j = 0; j < next.size();) {
        if (k < m_rows.size() && m_rows[k].key == next[j].key) {
            const bool changed = m_rows[k].hash != next[j].hash;
            m_rows[k].device = next[j].device;
            m_rows[k].hash = next[j].hash;
            if (changed) {
                if (changedFirst < 0) changedFirst = static_cast<int>(k);
                changedLast = static_cast<int>(k);
            } else {
                flushChanged();
            }
            ++k;
            ++j;
            continue;
        }
        flushChanged();
        std::size_t end = j;
        while (end < next.size() && (k >= m_rows.size() || next[end].key != m_rows[k].key)) ++end;
        beginInsertRows({}, static_cast<int>(k), static_cast<int>(k + (end - j) - 1));
        m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(k), std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(j)),
                      std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(end)));
        endInsertRows();
        k += end - j;
        j = end;
    }
    flushChanged();
}

bool ScanTableModel::inserted(const QList<int>& added, const QList<int>& changed) {
    if (!m_scanner || !m_filter.isEmpty() || added.isEmpty()) return false;
    // Without a search the rows are the scanner's list, one to one; anything else is left to the sync.
    const auto& devices = m_scanner->devices();
    if (m_rows.size() + static_cast<std::size_t>(added.size()) != devices.size()) return false;
    for (qsizetype i = 0; i < added.size(); ++i)
        if (added[i] < 0 || static_cast<std::size_t>(added[i]) >= devices.size() || (i > 0 && added[i] <= added[i - 1]))
            return false;

    // In ascending order, each run of neighbouring positions at once: the rows before a run are in place.
    for (qsizetype a = 0; a < added.size();) {
        qsizetype b = a;
        while (b + 1 < added.size() && added[b + 1] == added[b] + 1) ++b;
        const auto first = static_cast<std::size_t>(added[a]), last = static_cast<std::size_t>(added[b]);
        std::vector<Row> run;
        run.reserve(last - first + 1);
        for (std::size_t p = first; p <= last; ++p)
            run.push_back({SubnetScan::sortKey(devices[p].ip), devices[p].ip, p, std::hash<ScannedDevice>{}(devices[p])});
        beginInsertRows({}, static_cast<int>(first), static_cast<int>(last));
        m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(run.begin()),
                      std::make_move_iterator(run.end()));
        endInsertRows();
        a = b + 1;
    }
    for (std::size_t i = static_cast<std::size_t>(added.front()); i < m_rows.size(); ++i) m_rows[i].device = i;
    if (!changed.isEmpty()) updated(changed);
    return true;
}

void ScanTableModel::updated(const QList<int>& deviceRows) {
    if (!m_scanner) return;
    if (!m_filter.isEmpty()) {
        // A changed record may now match the search or no longer.
        sync();
        return;
    }
    const auto& devices = m_scanner->devices();
    for (int position : deviceRows) {
        if (position < 0 || static_cast<std::size_t>(position) >= devices.size()) continue;
        const int row = rowOf(devices[static_cast<std::size_t>(position)].ip);
        if (row < 0) continue;
        auto& held = m_rows[static_cast<std::size_t>(row)];
        held.device = static_cast<std::size_t>(position);
        held.hash = std::hash<ScannedDevice>{}(devices[static_cast<std::size_t>(position)]);
        emit dataChanged(index(row, 0), index(row, columnCount_ - 1));
    }
}

void ScanTableModel::redrawAll() {
    if (m_rows.empty()) return;
    emit dataChanged(index(0, 0), index(static_cast<int>(m_rows.size()) - 1, columnCount_ - 1));
}

int ScanTableModel::rowOf(const std::string& ip) const {
    // Rows are in address order: a binary search by the address's value.
    const auto key = SubnetScan::sortKey(ip);
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), key,
                               [](const Row& row, std::uint32_t value) { return row.key < value; });
    for (; it != m_rows.end() && it->key == key; ++it)
        if (it->ip == ip) return static_cast<int>(it - m_rows.begin());
    return -1;
}

std::vector<ScannedDevice> ScanTableModel::shown() const {
    std::vector<ScannedDevice> out;
    out.reserve(m_rows.size());
    for (int row = 0; row < rowCount(); ++row) out.push_back(device(row));
    return out;
}

int ScanTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ScanTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnCount_; }

const ScannedDevice& ScanTableModel::device(int row) const {
    return m_scanner->devices()[m_rows[static_cast<std::size_t>(row)].device];
}

QVariant ScanTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_scanner || index.row() >= rowCount()) return {};
    const auto& row = m_rows[static_cast<std::size_t>(index.row())];
    if (row.device >= m_scanner->devices().size()) return {};
    const auto& record = m_scanner->devices()[row.device];
    if (role == IPRole) return qs(record.ip);
    return cell(record, index.column(), role);
}

QVariant ScanTableModel::cell(const ScannedDevice& device, int column, int role) const {
    using ScanCells::Tone;
    const auto phase = m_scanner->phase();
    switch (column) {
    case ipColumn:
        if (role == Qt::DisplayRole) return qs(device.ip);
        if (role == BadgeRole && device.isNew) return QStringLiteral("NEW");
        if (role == BadgeToneRole) return tone(Tone::green);
        if (role == DimRole) return device.offline;
        break;
    case nameColumn: {
        if (role != Qt::DisplayRole && role != ToneRole) break;
        const auto name = SwitchPortLookup::clientName(m_switches->maps(), device.mac);
        if (role == Qt::DisplayRole) return qs(name.value_or("\u2014"));
        return tone(name ? Tone::primary : Tone::secondary);
    }
    case makerColumn: {
        const auto text = ScanCells::maker(device);
        if (role == Qt::DisplayRole) return qs(text.text);
        if (role == ToneRole) return tone(text.tone);
        break;
    }
    case macColumn:
        if (role == Qt::DisplayRole) return qs(ScanCells::mac(device));
        if (role == ToneRole) return tone(Tone::secondary);
        if (role == MonospaceRole) return true;
        break;
    case pingColumn: {
        if (role == Qt::ToolTipRole) {
            if (!device.offline) return {};
            const auto seen = QDateTime::fromSecsSinceEpoch(
                std::chrono::duration_cast<std::chrono::seconds>(device.lastSeen.time_since_epoch()).count());
            return qs(ScanCells::offlineTooltip(QLocale().toString(seen.time(), QLocale::ShortFormat).toStdString()));
        }
        if (role != Qt::DisplayRole && role != ToneRole) break;
        const auto text = ScanCells::ping(device, m_scanner->steadyNow());
        return role == Qt::DisplayRole ? QVariant(qs(text.text)) : tone(text.tone);
    }
    case webColumn:
        if (role == Qt::DisplayRole)
            return qs(device.webPort ? ScanCells::webLabel(*device.webPort) : ScanCells::webPlaceholder(phase));
        if (role == ToneRole) return tone(device.webPort ? Tone::blue : Tone::secondary);
        if (role == LinkRole) return device.webPort.has_value();
        if (role == Qt::ToolTipRole && device.webPort) return qs(ScanCells::webURL(device));
        break;
    case controlColumn:
        if (device.controls.empty()) {
            if (role == Qt::DisplayRole) return qs(ScanCells::controlPlaceholder(phase));
            if (role == ToneRole) return tone(Tone::secondary);
            break;
        }
        if (role == Qt::DisplayRole) return qs(ScanCells::controlSummary(device.controls));
        if (role == BadgeRole) return qs(std::string(label(device.controls.front().confidence)));
        if (role == BadgeToneRole) return tone(ScanCells::confidenceTone(device.controls.front().confidence));
        if (role == MoreRole) {
            if (auto more = ScanCells::moreBadge(device.controls)) return qs(*more);
            return {};
        }
        if (role == Qt::ToolTipRole) return qs(ScanCells::controlTooltip(device.controls));
        if (role == ShureBadgeRole || role == ShureHelpRole) {
            // The probe's result, read through its conversion to the badge's texts.
            const auto found = m_scanner->shureNet().find(device.ip);
            if (found == m_scanner->shureNet().end()) return {};
            const auto badge = found->second.toMap();
            return badge.value(role == ShureBadgeRole ? QStringLiteral("title") : QStringLiteral("help"));
        }
        break;
    case portColumn: {
        const auto hit = SwitchPortLookup::portLocation(m_switches->maps(), device.mac);
        if (!hit) {
            if (role == Qt::DisplayRole)
                return qs(SwitchPortLookup::portPlaceholder(device.mac.has_value(), m_switches->unifi().mapBuilt));
            if (role == ToneRole) return tone(Tone::secondary);
            break;
        }
        const auto cell = SwitchPortLookup::portCell(hit->location);
        if (role == Qt::DisplayRole) return qs(cell.label);
        if (role == IconRole) return cell.wireless ? QStringLiteral("wifi") : QStringLiteral("cable.connector");
        if (role == BadgeRole && cell.poe) return qs(*cell.poe);
        if (role == BadgeToneRole) return tone(cell.poeActive ? Tone::orange : Tone::secondary);
        if (role == Qt::ToolTipRole) return qs(cell.tooltip);
        break;
    }
    default:
        break;
    }
    if (role == ToneRole) return tone(Tone::primary);
    return {};
}

QVariant ScanTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[columnCount_] = {"IP Address", "Network Name", "Manufacturer", "MAC Address",
                                                     "Ping", "Web", "Control", "Switch Port"};
    if (section < 0 || section >= columnCount_) return {};
    return QString::fromUtf8(titles[section]);
}
