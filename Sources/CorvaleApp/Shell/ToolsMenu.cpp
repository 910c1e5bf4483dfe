#include "Shell/ToolsMenu.h"

#include "Ui/MenuText.h"

namespace {
// "Audio & Video" would show as "Audio _Video" without doubling the '&'.
QString menuText(std::string_view s) { return MenuText::escaped(s); }
}  // namespace

ToolsMenu::ToolsMenu(ToolVisibility& tools, QWidget* parent) : QMenu(QStringLiteral("Tools"), parent), m_tools(&tools) {
    for (Tool::Group group : Tool::allGroups()) {
        if (group != Tool::allGroups().front()) addSeparator();
        // A disabled title row rather than a section title: several menu hosts drop section titles.
        QAction* header = addAction(menuText(Tool::toRaw(group)));
        header->setEnabled(false);
        m_headers[static_cast<size_t>(group)] = header;
        for (Tool tool : Tool::allCases()) {
            if (tool.group() != group) continue;
            QAction* toggle = addAction(menuText(tool.title()));
            toggle->setCheckable(true);
            connect(toggle, &QAction::triggered, this, [this, tool](bool checked) {
                if (m_tools) m_tools->set(tool, checked);
            });
            m_toggles[static_cast<Tool::Case>(tool)] = toggle;
        }
    }
    addSeparator();
    m_showAll = addAction(QStringLiteral("Show All Tools"));
    connect(m_showAll, &QAction::triggered, this, [this] {
        if (m_tools) m_tools->showAll();
    });
    m_reset = addAction(QStringLiteral("Reset to Defaults"));
    connect(m_reset, &QAction::triggered, this, [this] {
        if (m_tools) m_tools->resetToDefaults();
    });
    connect(&tools, &ToolVisibility::hiddenChanged, this, &ToolsMenu::refresh);
    connect(this, &QMenu::aboutToShow, this, &ToolsMenu::refresh);
    refresh();
}

void ToolsMenu::refresh() {
    if (!m_tools) return;
    for (Tool tool : Tool::allCases()) toggle(tool)->setChecked(m_tools->isShown(tool));
    m_showAll->setEnabled(!m_tools->hidden().isEmpty());
    m_reset->setEnabled(!m_tools->isDefault());
}
