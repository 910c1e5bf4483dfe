#pragma once
// The "Tools" menu: per group a titled section of toggles (checked = listed in the sidebar), then
// "Show All Tools" and "Reset to Defaults". Used in the menu bar and in the sidebar's context menus.
#include <QMenu>
#include <QPointer>

#include <array>

#include "Shell/Tool.h"
#include "Shell/ToolVisibility.h"

class ToolsMenu : public QMenu {
    Q_OBJECT
public:
    explicit ToolsMenu(ToolVisibility& tools, QWidget* parent = nullptr);

    QAction* toggle(Tool tool) const { return toggles_[static_cast<Tool::Case>(tool)]; }
    QAction* groupHeader(Tool::Group group) const { return headers_[static_cast<size_t>(group)]; }
    QAction* showAllAction() const { return showAll_; }
    QAction* resetAction() const { return reset_; }

private:
    void refresh();

    QPointer<ToolVisibility> tools_;
    std::array<QAction*, Tool::count> toggles_{};
    std::array<QAction*, 4> headers_{};
    QAction* showAll_ = nullptr;
    QAction* reset_ = nullptr;
};
