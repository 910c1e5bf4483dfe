#pragma once
// The main window's sidebar: one list in four sections (Interfaces, Tools, VLANs, Global Presets) bound to
// the model's selection both ways. Its rows come from the core's sidebar rules and are updated in place
// on every change of the model, so a refresh never rebuilds a row under the pointer or loses the
// selection. It also owns the few controls that add and remove things: the show-hidden row, the add-tool
// menu, "New VLAN" with its sheet, "New Global Preset", the rows' context menus and the Delete key.
#include <QDialog>
#include <QPointer>
#include <QTreeView>

#include <functional>
#include <optional>

#include "Shell/SidebarContent.h"
#include "Shell/SidebarItem.h"
#include "Ui/Ui.h"

class AppModel;
class QKeyEvent;
class QMenu;
class QToolButton;
class SidebarModel;
class ToolVisibility;

class MainSidebar : public QTreeView {
    Q_OBJECT
public:
    static inline const QString interfacesTitle = QStringLiteral("Interfaces");
    static inline const QString toolsTitle = QStringLiteral("Tools");
    static inline const QString vlansTitle = QStringLiteral("VLANs");
    static inline const QString globalsTitle = QStringLiteral("Global Presets");

    using SheetFactory = std::function<QDialog*(AppModel& model, QWidget* parent)>;

    MainSidebar(AppModel& model, ToolVisibility& tools, QWidget* parent = nullptr);

    SidebarModel* rows() const { return m_rows; }
    // The rows of a section as "title" or "title\nsubtitle".
    QStringList rowTexts(const QString& section) const;
    QModelIndex indexOf(const SidebarItem& item) const;
    QModelIndex indexOfTitle(const QString& section, const QString& title) const;

    bool showHidden() const { return m_showHidden; }
    // Presses a button row (show hidden, New VLAN, New Global Preset); other rows are chosen by selection.
    void activate(const QModelIndex& index);
    // The context menu of a row, for the caller to show or test; none for rows without one.
    QMenu* contextMenuFor(const QModelIndex& index, QWidget* parent);
    // Rebuilt each time it opens: the tools not in the sidebar, by group.
    QMenu* addToolMenu() const { return m_addToolMenu; }
    QToolButton* addToolButton() const { return m_addToolButton; }
    // The Delete command: deletes the selected global preset, and nothing else.
    void deleteSelected();

    // The new-VLAN sheet; the default is a placeholder until the VLAN editor is wired in.
    void setNewVLANSheet(SheetFactory factory) { m_newVLANSheet = std::move(factory); }
    QDialog* newVLANSheet() const { return m_sheet; }

    // Derives the rows now rather than at the end of the turn.
    void refresh();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The arrow and page keys pass over section titles and button rows to the next row that can be chosen.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void requestRefresh() { m_refresh.request(); }
    void showSelection();
    void followHiddenTools();
    void followNewVLAN();
    void fillAddToolMenu();
    void chooseSelection();
    SidebarContent::Input input() const;
    std::vector<SidebarRow> remoteRows() const;
    std::vector<SidebarRow> planRows() const;

    AppModel& m_model;
    ToolVisibility& m_tools;
    SidebarModel* m_rows = nullptr;
    bool m_showHidden = false;
    QMenu* m_addToolMenu = nullptr;
    QToolButton* m_addToolButton = nullptr;
    SheetFactory m_newVLANSheet;
    QPointer<QDialog> m_sheet;
    bool m_following = false;  // the view is being moved to the model's selection
    Ui::CoalescedRebuild m_refresh;
};
