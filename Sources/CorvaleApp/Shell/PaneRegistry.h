#pragma once
// Which pane shows a selection of the sidebar: one factory per selection kind, one line per feature in
// standard(). A tool without a pane of its own shows its title; nothing selected shows the empty detail.
// It also names the sheet that "New VLAN" opens.
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

#include "Shell/SidebarItem.h"

class AppModel;
class QDialog;

class PaneRegistry {
public:
    using Factory = std::function<QWidget*(AppModel& model, const SidebarItem& item)>;
    using SheetFactory = std::function<QDialog*(AppModel& model, QWidget* parent)>;

    void add(SidebarItem::Kind kind, Factory factory);
    bool has(SidebarItem::Kind kind) const { return m_factories.count(kind) > 0; }
    // A new pane for the selection.
    QWidget* make(AppModel& model, const std::optional<SidebarItem>& selection) const;

    void setNewVLANSheet(SheetFactory factory) { m_newVLANSheet = std::move(factory); }
    // None until a VLAN editor is registered; the sidebar then shows a placeholder sheet.
    const SheetFactory& newVLANSheet() const { return m_newVLANSheet; }

    // The application's panes.
    static PaneRegistry standard();

private:
    std::map<SidebarItem::Kind, Factory> m_factories;
    SheetFactory m_newVLANSheet;
};
