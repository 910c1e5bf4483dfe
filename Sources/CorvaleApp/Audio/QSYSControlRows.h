#pragma once
// The rows of a Q-SYS component's controls, built only as they scroll into view: a design may give a
// component hundreds of controls. A new list of the same controls updates the rows built in place; a
// different list starts afresh.
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Audio/QSYS.h"
#include "Audio/QSYSControlRow.h"

class QSYSControlRows : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 28;
    static constexpr int spacing = 6;
    static constexpr int margin = 2;  // above and below each row
    static constexpr int pitch = rowHeight + 2 * margin + spacing;

    explicit QSYSControlRows(QSYSControlRow::Actions actions, QWidget* parent = nullptr);

    void setControls(const std::vector<QSYS::Control>& controls);
    // Builds the rows that meet the band from `top` to `bottom` (in this widget's coordinates).
    void reveal(int top, int bottom);

    std::size_t count() const { return m_controls.size(); }
    // The row of that index when it has been built.
    QSYSControlRow* built(std::size_t index) const;
    std::size_t builtCount() const { return m_rows.size(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void clearRows();

    QSYSControlRow::Actions m_actions;
    std::vector<QSYS::Control> m_controls;
    std::map<std::size_t, QSYSControlRow*> m_rows;
    int m_revealedTop = 0;
    int m_revealedBottom = -1;
};
