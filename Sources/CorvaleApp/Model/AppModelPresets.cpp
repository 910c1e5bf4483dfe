// Creating, editing, copying and deleting presets and global presets. Every change is saved at once.
#include "Model/AppModel.h"
#include "Model/Internal/LibraryStore.h"
#include "Model/Internal/NetworkState.h"
#include "Model/LibraryBinding.h"
#include "Relay/RemoteInterface.h"
#include "Foundation/Text.h"

namespace {

template <class T>
std::optional<size_t> indexOf(const std::vector<T>& items, const Uuid& id) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].id == id) return i;
    return std::nullopt;
}

}  // namespace

// Adds a new preset at the end of the library with its editor open.
void AppModel::appendPreset(const NetworkPreset& preset) {
    auto presets = m_library->presets();
    presets.push_back(preset);
    setPresets(std::move(presets));
    auto expanded = m_expanded;
    expanded.insert(preset.id);
    setExpanded(std::move(expanded));
}

std::optional<Binding<NetworkPreset>> AppModel::binding(const Uuid& id) {
    return libraryBinding(this, id, &AppModel::presets, &AppModel::setPresets);
}

void AppModel::addPreset(const std::string& key, bool select) {
    const auto count = std::count_if(m_library->presets().begin(), m_library->presets().end(),
                                      [&](const NetworkPreset& preset) { return preset.service == key; });
    NetworkPreset preset;
    preset.id = Uuid::random();
    preset.name = "Preset " + Text::formatInt(count + 1);
    preset.service = key;
    preset.mode = NetworkPreset::Mode::manual;
    preset.ip = "192.168.1.100";
    preset.subnet = "255.255.255.0";
    appendPreset(preset);
    if (select)
        setSelection(RemoteInterface::isRemote(key) ? SidebarItem::remote(key) : SidebarItem::service(key));
}

void AppModel::presetFromCurrent(const ServiceInfo& service) {
    NetworkPreset preset;
    preset.id = Uuid::random();
    preset.name = service.name + " – current";
    preset.service = service.name;
    const auto& config = service.config;
    if (config && config->mode.kind == CurrentConfig::Mode::Kind::manual) {
        preset.mode = NetworkPreset::Mode::manual;
        preset.ip = config->ip.value_or("");
        preset.subnet = config->subnet.value_or("255.255.255.0");
        preset.router = config->router.value_or("");
    } else {
        preset.mode = NetworkPreset::Mode::dhcp;
        preset.subnet = "255.255.255.0";
    }
    if (config) preset.dns = config->dns;
    appendPreset(preset);
}

void AppModel::duplicate(const Uuid& id) {
    const auto index = indexOf(m_library->presets(), id);
    if (!index) return;
    NetworkPreset copy = m_library->presets()[*index];
    copy.id = Uuid::random();
    copy.name += " copy";
    auto presets = m_library->presets();
    presets.insert(presets.begin() + static_cast<std::ptrdiff_t>(*index) + 1, copy);
    setPresets(std::move(presets));
    auto expanded = m_expanded;
    expanded.insert(copy.id);
    setExpanded(std::move(expanded));
}

void AppModel::deletePreset(const Uuid& identifier) {
    // The caller's identifier may live in the list that is about to be replaced.
    const Uuid id = identifier;
    auto presets = m_library->presets();
    std::erase_if(presets, [&](const NetworkPreset& preset) { return preset.id == id; });
    setPresets(std::move(presets));
    auto expanded = m_expanded;
    expanded.erase(id);
    setExpanded(std::move(expanded));
    const size_t count = m_library->globals().size();
    for (size_t i = 0; i < count && i < m_library->globals().size(); ++i) {
        auto globals = m_library->globals();
        std::erase(globals[i].members, id);
        setGlobals(std::move(globals));
    }
}

std::optional<NetworkPreset> AppModel::currentSettingsPreset(const ServiceInfo& service) const {
    if (!service.config) return std::nullopt;
    const CurrentConfig& config = *service.config;
    NetworkPreset preset;
    preset.id = Uuid::random();
    preset.name = "restore";
    preset.service = service.name;
    preset.dns = config.dns;
    switch (config.mode.kind) {
    case CurrentConfig::Mode::Kind::manual:
        if (!config.ip || !config.subnet) return std::nullopt;
        preset.mode = NetworkPreset::Mode::manual;
        preset.ip = *config.ip;
        preset.subnet = *config.subnet;
        preset.router = config.router.value_or("");
        return preset;
    case CurrentConfig::Mode::Kind::dhcp:
        preset.mode = NetworkPreset::Mode::dhcp;
        preset.subnet = "255.255.255.0";
        return preset;
    case CurrentConfig::Mode::Kind::other:
        return std::nullopt;
    }
    return std::nullopt;
}

// ---- Global presets -------------------------------------------------------------------------------

std::optional<Binding<GlobalPreset>> AppModel::globalBinding(const Uuid& id) {
    return libraryBinding(this, id, &AppModel::globals, &AppModel::setGlobals);
}

void AppModel::addGlobal() {
    GlobalPreset global;
    global.id = Uuid::random();
    global.name = "Global Preset " + Text::formatInt(static_cast<long long>(m_library->globals().size()) + 1);
    for (const auto& service : m_network->services())
        if (const auto preset = activePreset(service.name)) global.members.push_back(preset->id);
    auto globals = m_library->globals();
    globals.push_back(global);
    setGlobals(std::move(globals));
    setSelection(SidebarItem::global(global.id));
}

void AppModel::deleteGlobal(const Uuid& identifier) {
    // The caller's identifier may live in the list that is about to be replaced.
    const Uuid id = identifier;
    auto globals = m_library->globals();
    std::erase_if(globals, [&](const GlobalPreset& global) { return global.id == id; });
    setGlobals(std::move(globals));
    if (m_selection && m_selection->kind() == SidebarItem::Kind::global && m_selection->identifier() == id) {
        const auto fallback = defaultService();
        setSelection(fallback ? std::optional<SidebarItem>(SidebarItem::service(*fallback)) : std::nullopt);
    }
}
