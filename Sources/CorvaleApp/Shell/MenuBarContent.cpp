#include "Shell/MenuBarContent.h"

#include <algorithm>

#include "Model/AppModel.h"
#include "Model/PresetCommands.h"
#include "Relay/RemoteInterface.h"

namespace {

MenuBarEntry make(MenuBarEntry::Kind kind, std::string title = {}) {
    MenuBarEntry entry;
    entry.kind = kind;
    entry.title = std::move(title);
    return entry;
}

MenuBarEntry separator() { return make(MenuBarEntry::Kind::separator); }

MenuBarEntry item(std::string title, MenuBarEntry::Action action, std::string shortcut = {}) {
    MenuBarEntry entry = make(MenuBarEntry::Kind::item, std::move(title));
    entry.action = action;
    entry.shortcut = std::move(shortcut);
    return entry;
}

}  // namespace

MenuBarContent::MenuBarContent(AppModel& model, Hooks hooks) : m_model(model), m_hooks(std::move(hooks)) {}

std::vector<std::string> MenuBarContent::groupedServices() const {
    std::vector<std::string> names;
    for (const auto& preset : m_model.presets())
        if (std::find(names.begin(), names.end(), preset.service) == names.end()) names.push_back(preset.service);
    return names;
}

std::string MenuBarContent::sectionTitle(const std::string& service) const {
    if (RemoteInterface::isRemote(service)) {
        std::string title = m_model.displayName(service);
        if (const auto found = m_model.remoteAdapter(service))
            if (const auto ip = found->adapter.ip()) title += "  (" + *ip + ")";
        return title;
    }
    std::string title = service;
    if (const auto info = m_model.service(service); info && info->config && info->config->ip)
        title += "  (" + *info->config->ip + ")";
    return title;
}

std::vector<MenuBarEntry> MenuBarContent::entries() const {
    using Kind = MenuBarEntry::Kind;
    using Action = MenuBarEntry::Action;
    // While a change runs (its password prompt may be up), nothing here may start another one.
    const bool canApply = !m_model.busy();
    const auto& presets = m_model.presets();
    std::vector<MenuBarEntry> out;

    if (presets.empty()) {
        MenuBarEntry line = make(Kind::inert, "No presets yet");
        line.enabled = false;
        out.push_back(std::move(line));
    }

    if (!m_model.globals().empty()) {
        MenuBarEntry section = make(Kind::section, "Global Presets");
        for (const auto& global : m_model.globals()) {
            MenuBarEntry entry = item(global.name, Action::applyGlobal);
            entry.target = global.id.string();
            entry.checked = m_model.isActive(global);
            entry.enabled = canApply && !global.resolve(presets).empty();
            section.children.push_back(std::move(entry));
        }
        out.push_back(std::move(section));
    }

    for (const auto& service : groupedServices()) {
        MenuBarEntry section = make(Kind::section, sectionTitle(service));
        for (const auto& preset : presets) {
            if (preset.service != service) continue;
            MenuBarEntry entry = item(preset.name + "  \u2014  " + preset.summary(), Action::applyPreset);
            entry.target = preset.id.string();
            entry.checked = PresetCommands::isLive(m_model, preset);
            entry.enabled = canApply;
            section.children.push_back(std::move(entry));
        }
        out.push_back(std::move(section));
    }

    out.push_back(separator());

    MenuBarEntry dhcp = make(Kind::submenu, "Set to DHCP");
    const auto& hidden = m_model.hiddenServices();
    for (const auto& service : m_model.enabledServices()) {
        if (hidden.contains(service.name)) continue;
        MenuBarEntry entry = item(service.name, Action::setDHCP);
        entry.target = service.name;
        entry.enabled = canApply;
        dhcp.children.push_back(std::move(entry));
    }
    for (const auto& key : m_model.remoteKeys()) {
        if (hidden.contains(key)) continue;
        MenuBarEntry entry = item(m_model.displayName(key), Action::setDHCP);
        entry.target = key;
        entry.enabled = canApply;
        dhcp.children.push_back(std::move(entry));
    }
    out.push_back(std::move(dhcp));

    out.push_back(item("Refresh", Action::refresh));
    out.push_back(item("Check for Updates\u2026", Action::checkForUpdates));
    if (m_model.hasSavedPassword()) out.push_back(item("Forget Saved Password", Action::forgetPassword));
    out.push_back(separator());
    out.push_back(item("Open Vantrel\u2026", Action::openMain, "Ctrl+O"));
    out.push_back(item("Quit", Action::quit, "Ctrl+Q"));
    return out;
}

NetworkPreset MenuBarContent::dhcpPreset(const std::string& service) {
    NetworkPreset preset;
    preset.id = Uuid::random();
    preset.name = "DHCP";
    preset.service = service;
    preset.mode = NetworkPreset::Mode::dhcp;
    preset.subnet = "255.255.255.0";
    return preset;
}

void MenuBarContent::choose(const MenuBarEntry& entry) {
    using Action = MenuBarEntry::Action;
    switch (entry.action) {
    case Action::none:
        return;
    case Action::applyPreset:
        if (const auto id = Uuid::parse(entry.target)) PresetCommands::applyPreset(m_model, *id);
        return;
    case Action::applyGlobal:
        if (const auto id = Uuid::parse(entry.target)) PresetCommands::applyGlobal(m_model, *id);
        return;
    case Action::setDHCP:
        if (m_model.busy()) return;
        m_model.apply(dhcpPreset(entry.target));
        return;
    case Action::refresh:
        m_model.refresh();
        return;
    case Action::checkForUpdates:
        if (m_hooks.checkForUpdates) m_hooks.checkForUpdates();
        return;
    case Action::forgetPassword:
        m_model.forgetSavedPassword();
        return;
    case Action::openMain:
        if (m_hooks.openMainWindow) m_hooks.openMainWindow();
        return;
    case Action::quit:
        if (m_hooks.quit) m_hooks.quit();
        return;
    }
}
