#pragma once
// The "Tools" menu: per group a titled section of toggles (checked = listed in the sidebar), then
// "Show All Tools" and "Reset to Defaults". Used in the menu bar and in the sidebar's context menus.
#include <QMenu>
#include <QPointer>

#include <array>

#include "Shell/Tool.h"
#include "Platform/ToolVisibility.h"

class ToolsMenu : public QMenu {
    Q_OBJECT
public:
    explicit ToolsMenu(ToolVisibility& tools, QWidget* parent = nullptr);

    QAction* toggle(Tool tool) const { return m_toggles[static_cast<Tool::Case>(tool)]; }
    QAction* groupHeader(Tool::Group group) const { return m_headers[static_cast<size_t>(group)]; }
    QAction* showAllAction() const { return m_showAll; }
    QAction* resetAction() const { return m_reset; }

private:
    void refresh();

    QPointer<ToolVisibility> m_tools;
    std::array<QAction*, Tool::count> m_toggles{};
    std::array<QAction*, 4> m_headers{};
    QAction* m_showAll = nullptr;
    QAction* m_reset = nullptr;
};
