#pragma once
// A list model over plain rows, each with a key (`Row::key()`), for lists that are handed a whole new list
// on every update of their source. A new list with the same keys in the same order changes only the rows
// that differ, in place (one dataChanged per run of changed rows); keys added at the end are inserted and
// keys gone from the end removed; any other change of the keys resets the model. An unchanged list
// touches nothing, so the view keeps its selection, its scroll position and its painted rows.
#include <QAbstractListModel>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

template <class Row>
class KeyedListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const std::vector<Row>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    // The row of the first entry with the key; -1 when there is none.
    template <class Key>
    int rowOf(const Key& key) const {
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].key() == key) return static_cast<int>(i);
        return -1;
    }

protected:
    const Row* rowAt(const QModelIndex& index) const {
        if (!index.isValid() || index.parent().isValid() || index.row() < 0 ||
            static_cast<std::size_t>(index.row()) >= m_rows.size())
            return nullptr;
        return &m_rows[static_cast<std::size_t>(index.row())];
    }

    void setRows(std::vector<Row> next) {
        const std::size_t kept = std::min(m_rows.size(), next.size());
        for (std::size_t i = 0; i < kept; ++i) {
            if (!(m_rows[i].key() == next[i].key())) {
                beginResetModel();
                m_rows = std::move(next);
                endResetModel();
                return;
            }
        }
        if (next.size() < m_rows.size()) {
            beginRemoveRows(QModelIndex(), static_cast<int>(kept), static_cast<int>(m_rows.size()) - 1);
            m_rows.resize(kept);
            endRemoveRows();
        }
        for (std::size_t i = 0; i < kept;) {
            if (m_rows[i] == next[i]) {
                ++i;
                continue;
            }
            const std::size_t first = i;
            for (; i < kept && !(m_rows[i] == next[i]); ++i) m_rows[i] = std::move(next[i]);
            emit dataChanged(index(static_cast<int>(first)), index(static_cast<int>(i) - 1));
        }
        if (next.size() > kept) {
            beginInsertRows(QModelIndex(), static_cast<int>(kept), static_cast<int>(next.size()) - 1);
            m_rows.insert(m_rows.end(), std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(kept)),
                          std::make_move_iterator(next.end()));
            endInsertRows();
        }
    }

private:
    std::vector<Row> m_rows;
};
