#include "Shell/ToolsMenu.h"

#include "Ui/MenuText.h"

namespace {
// "Audio & Video" would show as "Audio _Video" without doubling the '&'.
QString menuText(std::string_view s) { return MenuText::escaped(s); }
}  // namespace

ToolsMenu::ToolsMenu(ToolVisibility& tools, QWidget* parent) : QMenu(QStringLiteral("Tools"), parent), tools_(&tools) {
    for (Tool::Group group : Tool::allGroups()) {
        if (group != Tool::allGroups().front()) addSeparator();
        // A disabled title row rather than a section title: several menu hosts drop section titles.
        QAction* header = addAction(menuText(Tool::toRaw(group)));
        header->setEnabled(false);
        headers_[static_cast<size_t>(group)] = header;
        for (Tool tool : Tool::allCases()) {
            if (tool.group() != group) continue;
            QAction* toggle = addAction(menuText(tool.title()));
            toggle->setCheckable(true);
            connect(toggle, &QAction::triggered, this, [this, tool](bool checked) {
                if (tools_) tools_->set(tool, checked);
            });
            toggles_[static_cast<Tool::Case>(tool)] = toggle;
        }
    }
    addSeparator();
    showAll_ = addAction(QStringLiteral("Show All Tools"));
    connect(showAll_, &QAction::triggered, this, [this] {
        if (tools_) tools_->showAll();
    });
    reset_ = addAction(QStringLiteral("Reset to Defaults"));
    connect(reset_, &QAction::triggered, this, [this] {
        if (tools_) tools_->resetToDefaults();
    });
    connect(&tools, &ToolVisibility::hiddenChanged, this, &ToolsMenu::refresh);
    connect(this, &QMenu::aboutToShow, this, &ToolsMenu::refresh);
    refresh();
}

void ToolsMenu::refresh() {
    if (!tools_) return;
    for (Tool tool : Tool::allCases()) toggle(tool)->setChecked(tools_->isShown(tool));
    showAll_->setEnabled(!tools_->hidden().isEmpty());
    reset_->setEnabled(!tools_->isDefault());
}
