#pragma once
// The menu-bar menu on this desktop: a tray icon whose menu is drawn from MenuBarContent. The menu is
// rebuilt whenever the model publishes a change (coalesced into one rebuild per turn of the event loop)
// and each time it is about to open, so check marks always show what the interfaces are set to now.
#include <QIcon>
#include <QObject>
#include <QPointer>

#include <vector>

#include "Shell/MenuBarContent.h"

class AppModel;
class QMenu;
class QSystemTrayIcon;

class MenuBarMenu : public QObject {
    Q_OBJECT
public:
    // With `withTrayIcon` false the menu is built but nothing is put in the tray (there is no tray).
    MenuBarMenu(AppModel& model, MenuBarContent::Hooks hooks, bool withTrayIcon, QObject* parent = nullptr);
    ~MenuBarMenu() override;

    QMenu* menu() const { return m_menu; }
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    const MenuBarContent& content() const { return m_content; }
    MenuBarContent& content() { return m_content; }

    // Redraws the menu from the model now.
    void rebuild();

    // The tray icon: a wand with stars, drawn so it needs no icon theme.
    static QIcon icon();

private:
    void scheduleRebuild();
    void add(QMenu* into, const MenuBarEntry& entry);

    MenuBarContent m_content;
    QMenu* m_menu = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    std::vector<QPointer<QMenu>> m_submenus;
    bool m_rebuildPending = false;
};
