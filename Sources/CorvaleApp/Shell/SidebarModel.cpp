#include "Shell/SidebarModel.h"
#include "Platform/QtText.h"

#include <algorithm>
#include <unordered_set>

namespace {
// Rows of a section carry the section's position plus one as their internal id; sections carry 0.
constexpr quintptr sectionRowId = 0;
}  // namespace

SidebarModel::SidebarModel(QObject* parent) : QAbstractItemModel(parent) {
    m_sections = SidebarContent::build(SidebarContent::Input{});
    for (auto& section : m_sections) section.rows.clear();
}

void SidebarModel::setSections(std::vector<SidebarSection> sections) {
    const size_t count = std::min(sections.size(), m_sections.size());
    for (size_t s = 0; s < count; ++s) applyRows(static_cast<int>(s), std::move(sections[s].rows));
}

void SidebarModel::applyRows(int s, std::vector<SidebarRow> next) {
    auto& rows = m_sections[static_cast<size_t>(s)].rows;
    const QModelIndex parent = index(s, 0);

    // Rows that went away, removed from the end so the positions still to visit stay right.
    std::unordered_set<std::string> keep;
    keep.reserve(next.size());
    for (const auto& row : next) keep.insert(row.key);
    for (int i = static_cast<int>(rows.size()) - 1; i >= 0; --i) {
        if (keep.contains(rows[static_cast<size_t>(i)].key)) continue;
        int first = i;
        while (first > 0 && !keep.contains(rows[static_cast<size_t>(first - 1)].key)) --first;
        beginRemoveRows(parent, first, i);
        rows.erase(rows.begin() + first, rows.begin() + i + 1);
        endRemoveRows();
        i = first;
    }

    // Then, position by position: the row already there, a row moved up from further down, or a new row.
    for (size_t i = 0; i < next.size(); ++i) {
        if (i >= rows.size() || rows[i].key != next[i].key) {
            const auto found = std::find_if(rows.begin() + static_cast<std::ptrdiff_t>(std::min(i, rows.size())),
                                            rows.end(), [&](const SidebarRow& r) { return r.key == next[i].key; });
            if (found != rows.end()) {
                const int from = static_cast<int>(found - rows.begin());
                beginMoveRows(parent, from, from, parent, static_cast<int>(i));
                SidebarRow moved = std::move(*found);
                rows.erase(found);
                rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(i), std::move(moved));
                endMoveRows();
            } else {
                beginInsertRows(parent, static_cast<int>(i), static_cast<int>(i));
                rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(i), std::move(next[i]));
                endInsertRows();
                continue;
            }
        }
        if (rows[i] != next[i]) {
            rows[i] = std::move(next[i]);
            const QModelIndex changed = index(static_cast<int>(i), 0, parent);
            emit dataChanged(changed, changed);
        }
    }
}

const SidebarRow* SidebarModel::row(const QModelIndex& index) const {
    if (!index.isValid() || index.internalId() == sectionRowId) return nullptr;
    const auto& rows = m_sections[index.internalId() - 1].rows;
    return index.row() < static_cast<int>(rows.size()) ? &rows[static_cast<size_t>(index.row())] : nullptr;
}

const SidebarSection* SidebarModel::section(const QModelIndex& index) const {
    if (!index.isValid()) return nullptr;
    const size_t s = index.internalId() == sectionRowId ? static_cast<size_t>(index.row()) : index.internalId() - 1;
    return s < m_sections.size() ? &m_sections[s] : nullptr;
}

QModelIndex SidebarModel::sectionIndex(SidebarSection::Id id) const {
    for (size_t s = 0; s < m_sections.size(); ++s)
        if (m_sections[s].id == id) return index(static_cast<int>(s), 0);
    return {};
}

QModelIndex SidebarModel::indexOf(const SidebarItem& item) const {
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const auto& rows = m_sections[s].rows;
        for (size_t r = 0; r < rows.size(); ++r)
            if (rows[r].item == item) return createIndex(static_cast<int>(r), 0, static_cast<quintptr>(s + 1));
    }
    return {};
}

QModelIndex SidebarModel::indexOfKey(SidebarSection::Id id, const std::string& key) const {
    const QModelIndex parent = sectionIndex(id);
    if (!parent.isValid()) return {};
    const auto& rows = m_sections[static_cast<size_t>(parent.row())].rows;
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r].key == key) return index(static_cast<int>(r), 0, parent);
    return {};
}

QModelIndex SidebarModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    if (!parent.isValid())
        return row < static_cast<int>(m_sections.size()) ? createIndex(row, 0, sectionRowId) : QModelIndex();
    if (parent.internalId() != sectionRowId || parent.row() >= static_cast<int>(m_sections.size())) return {};
    if (row >= static_cast<int>(m_sections[static_cast<size_t>(parent.row())].rows.size())) return {};
    return createIndex(row, 0, static_cast<quintptr>(parent.row() + 1));
}

QModelIndex SidebarModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == sectionRowId) return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, sectionRowId);
}

int SidebarModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(m_sections.size());
    if (parent.internalId() != sectionRowId || parent.column() != 0) return 0;
    return static_cast<int>(m_sections[static_cast<size_t>(parent.row())].rows.size());
}

int SidebarModel::columnCount(const QModelIndex&) const { return 1; }

QVariant SidebarModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (const SidebarRow* r = row(index)) {
        switch (role) {
        case Qt::DisplayRole: return qs(r->title);
        case Qt::ToolTipRole: return r->tooltip.empty() ? QVariant() : QVariant(qs(r->tooltip));
        case Qt::AccessibleDescriptionRole: return qs(r->subtitle);
        default: return {};
        }
    }
    if (role == Qt::DisplayRole) return qs(m_sections[static_cast<size_t>(index.row())].title);
    return {};
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex& index) const {
    const SidebarRow* r = row(index);
    if (r && r->selectable()) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
