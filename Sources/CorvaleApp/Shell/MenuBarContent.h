#pragma once
// What the menu-bar menu holds, worked out afresh from the model each time: global presets, one section
// per interface that has presets (check marks follow what the interfaces are set to now), "Set to DHCP",
// Refresh, updates, forgetting the saved password, opening the main window and quitting. It keeps no
// state of its own, so the menu and its tests read the same structure; MenuBarMenu draws it.
#include <functional>
#include <string>
#include <vector>

#include "Library/NetworkPreset.h"

class AppModel;

struct MenuBarEntry {
    enum class Kind {
        inert,      // a line that cannot be chosen
        section,    // a header (`title`) over `children`
        item,
        separator,
        submenu,    // `title` opens `children`
    };
    enum class Action { none, applyGlobal, applyPreset, setDHCP, refresh, checkForUpdates, forgetPassword, openMain, quit };

    Kind kind = Kind::item;
    std::string title;  // as shown, before any menu escaping
    bool checked = false;
    bool enabled = true;
    Action action = Action::none;
    // applyPreset, applyGlobal: the identifier; setDHCP: the service name or remote-adapter key.
    std::string target;
    std::string shortcut;  // portable key sequence text, e.g. "Ctrl+O"
    std::vector<MenuBarEntry> children;

    bool operator==(const MenuBarEntry&) const = default;
};

class MenuBarContent {
public:
    struct Hooks {
        std::function<void()> openMainWindow;  // bring the main window up, in front of other applications
        std::function<void()> quit;            // the normal termination request
        std::function<void()> checkForUpdates; // the shared update wrapper's check
    };

    MenuBarContent(AppModel& model, Hooks hooks);

    std::vector<MenuBarEntry> entries() const;

    // Carries out the entry's action as a click would. Applying is refused while another change of the
    // network settings is under way, and an entry whose preset or global preset has gone does nothing.
    void choose(const MenuBarEntry& entry);

    // The preset "Set to DHCP" applies: never stored, a new identifier every time.
    static NetworkPreset dhcpPreset(const std::string& service);

private:
    std::vector<std::string> groupedServices() const;
    std::string sectionTitle(const std::string& service) const;

    AppModel& m_model;
    Hooks m_hooks;
};
