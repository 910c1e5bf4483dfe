// Ping lists: the current list, editing lists and their devices, and the one rule that decides what the
// pinger works on. Every change of the lists is saved and handed on to the pinger at once.
#include "Model/AppModel.h"
#include "Model/Internal/LibraryStore.h"
#include "Model/Internal/DeviceServices.h"
#include "Model/LibraryBinding.h"
#include "Ping/PingMonitor.h"
#include "Foundation/Text.h"

std::optional<PingGroup> AppModel::currentPingGroup() const {
    if (!m_activePingGroup) return std::nullopt;
    // No fallback to another list: a stale identifier means no current list.
    if (const auto i = libraryIndex(m_library->pingGroups(), *m_activePingGroup)) return m_library->pingGroups()[*i];
    return std::nullopt;
}

// The pinger pings the current list only while the panel is open and not paused; otherwise it is handed
// an empty list, which stops every loop.
void AppModel::syncPinger() {
    std::vector<PingTarget> targets;
    if (m_showPing && !m_pingPaused)
        if (const auto group = currentPingGroup()) targets = group->targets;
    m_devices->pinger->update(targets);
}

std::optional<Binding<PingGroup>> AppModel::pingGroupBinding(const Uuid& id) {
    return libraryBinding(this, id, &AppModel::pingGroups, &AppModel::setPingGroups);
}

void AppModel::addPingGroup() {
    // Numbered after the count of lists; names are not made unique.
    PingGroup group{Uuid::random(), "Device List " + Text::formatInt(static_cast<long long>(m_library->pingGroups().size()) + 1),
                    {}};
    auto groups = m_library->pingGroups();
    groups.push_back(group);
    setPingGroups(std::move(groups));
    setActivePingGroup(group.id);
}

void AppModel::deletePingGroup(const Uuid& identifier) {
    // The caller's identifier may live in the list that is about to be replaced.
    const Uuid id = identifier;
    auto groups = m_library->pingGroups();
    std::erase_if(groups, [&](const PingGroup& group) { return group.id == id; });
    setPingGroups(std::move(groups));

    // Global presets that opened this list open none now.
    const size_t count = m_library->globals().size();
    for (size_t i = 0; i < count && i < m_library->globals().size(); ++i) {
        if (m_library->globals()[i].pingGroup != id) continue;
        auto globals = m_library->globals();
        globals[i].pingGroup.reset();
        setGlobals(std::move(globals));
    }

    if (m_activePingGroup == id)
        setActivePingGroup(m_library->pingGroups().empty() ? std::nullopt : std::optional<Uuid>(m_library->pingGroups().front().id));
}

void AppModel::addPingTarget(const std::string& name, const std::string& host) {
    if (!currentPingGroup()) addPingGroup();
    if (!m_activePingGroup) return;
    const auto index = libraryIndex(m_library->pingGroups(), *m_activePingGroup);
    if (!index) return;
    // Spaces and tabs around the texts are dropped; the host is not checked and may repeat.
    PingTarget target{Uuid::random(), Text::trimmed(name), Text::trimmed(host)};
    if (target.name.empty()) target.name = target.host;
    auto groups = m_library->pingGroups();
    groups[*index].targets.push_back(std::move(target));
    setPingGroups(std::move(groups));
}

void AppModel::deletePingTarget(const Uuid& id) {
    if (!m_activePingGroup) return;
    const auto index = libraryIndex(m_library->pingGroups(), *m_activePingGroup);
    if (!index) return;
    auto groups = m_library->pingGroups();
    std::erase_if(groups[*index].targets, [&](const PingTarget& target) { return target.id == id; });
    setPingGroups(std::move(groups));
}

void AppModel::addPingTargets(const std::vector<PingTarget>& targets, const std::optional<Uuid>& toList,
                              const std::string& newListName) {
    Uuid destination;
    if (toList && libraryIndex(m_library->pingGroups(), *toList)) {
        destination = *toList;
    } else {
        destination = Uuid::random();
        auto groups = m_library->pingGroups();
        groups.push_back(PingGroup{destination, newListName, {}});
        setPingGroups(std::move(groups));
    }
    const auto index = libraryIndex(m_library->pingGroups(), destination);
    if (!index) return;

    // Devices already in the list (same host text exactly) are skipped; the new ones are not compared
    // with each other.
    std::set<std::string> known;
    for (const auto& target : m_library->pingGroups()[*index].targets) known.insert(target.host);
    auto groups = m_library->pingGroups();
    auto& list = groups[*index].targets;
    long long added = 0;
    for (const auto& target : targets) {
        if (known.contains(target.host)) continue;
        list.push_back(target);
        ++added;
    }
    const std::string listName = groups[*index].name;
    setPingGroups(std::move(groups));

    setActivePingGroup(destination);
    setShowPing(true);
    flash("Added " + Text::formatInt(added) + " device" + (added == 1 ? "" : "s") + " to “" + listName + "”.");
}
