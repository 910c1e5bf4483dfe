#pragma once
// The main window's sidebar, kept small: the visible network services (name and link state), the tools
// chosen for the sidebar and the global presets. It is bound to the model's selection both ways.
#include <QTreeWidget>

#include <optional>

#include <vector>

#include "Shell/SidebarItem.h"

class AppModel;
class ToolVisibility;

class MainSidebar : public QTreeWidget {
    Q_OBJECT
public:
    static inline const QString interfacesTitle = QStringLiteral("Interfaces");
    static inline const QString toolsTitle = QStringLiteral("Tools");
    static inline const QString globalsTitle = QStringLiteral("Global Presets");

    MainSidebar(AppModel& model, ToolVisibility& tools, QWidget* parent = nullptr);

    // The section's top-level row (Interfaces, Tools or Global Presets).
    QTreeWidgetItem* section(const QString& title) const;
    // The selection a row stands for; nothing for a section row.
    std::optional<SidebarItem> itemAt(const QTreeWidgetItem* row) const;

    void rebuild();
    // Whether adapters hidden from the sidebar are listed (faint) all the same.
    void setShowHidden(bool show) {
        m_showHidden = show;
        rebuild();
    }


private:
    void showSelection();
    void followHiddenTools();
    void addRemoteRows(QTreeWidgetItem* interfaces);
    void showRemoteMenu(const QPoint& position);
    QTreeWidgetItem* addRow(QTreeWidgetItem* section, const QString& text, SidebarItem item);

    AppModel& m_model;
    ToolVisibility& m_tools;
    std::vector<SidebarItem> m_items;
    bool m_showHidden = false;  // indexed by each row's Qt::UserRole
};
