#pragma once
// The sidebar's rows as an item model: the four sections at the top level, their rows below. A refresh
// hands in the rows anew and the model changes itself in place, row by row (insert, remove, move,
// changed data), so views keep their selection, scroll position and open editors across refreshes.
#include <QAbstractItemModel>

#include <optional>
#include <vector>

#include "Shell/SidebarContent.h"

class SidebarModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit SidebarModel(QObject* parent = nullptr);

    // Applies the differences to the rows shown now; sections must come in the fixed order.
    void setSections(std::vector<SidebarSection> sections);
    const std::vector<SidebarSection>& sections() const { return m_sections; }

    // The row at an index; nothing for a section's own row.
    const SidebarRow* row(const QModelIndex& index) const;
    // The section an index belongs to (a section row or one of its rows).
    const SidebarSection* section(const QModelIndex& index) const;
    QModelIndex sectionIndex(SidebarSection::Id id) const;
    // The row that stands for the selection, or an invalid index.
    QModelIndex indexOf(const SidebarItem& item) const;
    QModelIndex indexOfKey(SidebarSection::Id id, const std::string& key) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void applyRows(int section, std::vector<SidebarRow> next);

    std::vector<SidebarSection> m_sections;
};
