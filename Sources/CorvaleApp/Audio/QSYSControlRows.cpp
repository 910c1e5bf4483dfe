#include "Audio/QSYSControlRows.h"

#include <QResizeEvent>

#include <algorithm>

QSYSControlRows::QSYSControlRows(QSYSControlRow::Actions actions, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)) {
    setMinimumHeight(0);
}

void QSYSControlRows::clearRows() {
    for (auto& [index, row] : std::exchange(m_rows, {})) delete row;
}

void QSYSControlRows::setControls(const std::vector<QSYS::Control>& controls) {
    const bool same = controls.size() == m_controls.size() &&
                      std::equal(controls.begin(), controls.end(), m_controls.begin(),
                                 [](const auto& a, const auto& b) { return a.name == b.name; });
    m_controls = controls;
    if (!same) {
        clearRows();
        setFixedHeight(int(m_controls.size()) * pitch);
    } else {
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            if (it->second->present(m_controls[it->first])) {
                ++it;
                continue;
            }
            // The control now needs another widget: built again when revealed.
            delete it->second;
            it = m_rows.erase(it);
        }
    }
    reveal(m_revealedTop, m_revealedBottom);
}

void QSYSControlRows::reveal(int top, int bottom) {
    m_revealedTop = top;
    m_revealedBottom = bottom;
    if (m_controls.empty() || bottom < top) return;
    const int first = std::max(0, top / pitch);
    const int last = std::min(int(m_controls.size()) - 1, bottom / pitch);
    for (int index = first; index <= last; ++index) {
        if (m_rows.contains(std::size_t(index))) continue;
        auto* row = new QSYSControlRow(m_controls[std::size_t(index)], m_actions, this);
        row->setGeometry(0, index * pitch + margin, width(), rowHeight);
        row->show();
        m_rows[std::size_t(index)] = row;
    }
}

QSYSControlRow* QSYSControlRows::built(std::size_t index) const {
    const auto found = m_rows.find(index);
    return found == m_rows.end() ? nullptr : found->second;
}

void QSYSControlRows::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (auto& [index, row] : m_rows) row->setGeometry(0, int(index) * pitch + margin, width(), rowHeight);
}
