// VLANs on the Mac and VLANs planned for later: which services can carry one, creating, changing and
// deleting them with administrator rights, and the plans kept in the library.
#include <QEventLoop>
#include <algorithm>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "Model/AppModel.h"
#include "Model/Internal/LibraryStore.h"
#include "Model/Internal/NetworkState.h"
#include "Foundation/ListOrder.h"
#include "Model/LibraryBinding.h"
#include "Foundation/Text.h"
#include "Interfaces/PlannedVLANRules.h"

namespace {

// The name the texts give an adapter: its service's name, or the device itself when no service has it.
std::string parentName(const AppModel& model, const std::string& device) {
    return model.serviceName(device).value_or(device);
}

std::optional<size_t> planIndex(const std::vector<PlannedVLAN>& plans, const Uuid& id) {
    for (size_t i = 0; i < plans.size(); ++i)
        if (plans[i].id == id) return i;
    return std::nullopt;
}

std::string tagText(std::int64_t tag) { return Text::formatInt(static_cast<long long>(tag)); }

std::vector<std::string> namesOf(const std::vector<ServiceInfo>& services) {
    std::vector<std::string> names;
    names.reserve(services.size());
    for (const auto& service : services) names.push_back(service.name);
    return names;
}

}  // namespace

// ---- Queries --------------------------------------------------------------------------------------

std::optional<VLANInfo> AppModel::vlan(const ServiceInfo& service) const {
    if (!service.device) return std::nullopt;
    for (const auto& v : m_network->vlans())
        if (v.device == *service.device) return v;
    return std::nullopt;
}

std::vector<VLANInfo> AppModel::vlans(const ServiceInfo& service) const {
    return ListOrder::vlansOn(m_network->vlans(), service.device);
}

std::optional<std::string> AppModel::serviceName(const std::string& device) const {
    for (const auto& service : m_network->services())
        if (service.device == device) return service.name;
    return std::nullopt;
}

AppModel::VLANSupport AppModel::vlanSupport(const ServiceInfo& service) const {
    if (!service.device) return VLANSupport::notApplicable;
    if (!service.device->starts_with("en")) return VLANSupport::notApplicable;
    if (vlan(service)) return VLANSupport::notApplicable;
    const std::string& label = service.hardwarePort ? *service.hardwarePort : service.name;
    if (label == "Wi-Fi") return VLANSupport::notApplicable;
    if (Text::containsIgnoringCase(label, "iPhone")) return VLANSupport::notApplicable;
    if (Text::containsIgnoringCase(label, "Bridge")) return VLANSupport::notApplicable;
    if (service.state().kind == LinkState::Kind::adapterMissing) return VLANSupport::adapterMissing;
    return m_network->vlanCapable().contains(*service.device) ? VLANSupport::supported : VLANSupport::unsupported;
}

std::vector<AppModel::VLANParent> AppModel::vlanParents() const {
    std::vector<VLANParent> parents;
    for (const auto& service : m_network->services()) {
        const VLANSupport support = vlanSupport(service);
        if (support != VLANSupport::notApplicable) parents.push_back({service, support});
    }
    return parents;
}

std::vector<std::string> AppModel::vlanErrors(const std::string& name, const std::string& tag,
                                              const std::string& parentDevice) const {
    std::vector<std::string> names;
    names.reserve(m_network->services().size());
    for (const auto& service : m_network->services()) names.push_back(service.name);
    return VLAN::validate(name, tag, parentDevice, m_network->vlans(), names);
}

// ---- Changes on the Mac ---------------------------------------------------------------------------

bool AppModel::createVLAN(const std::string& name, std::int64_t tag, const std::string& parentDevice) {
    const std::string trimmed = Text::trimmed(name);
    const std::string parent = parentName(*this, parentDevice);
    PrivilegedTask task;
    task.commands = VLAN::createCommands(trimmed, parentDevice, tag);
    const std::string what = "VLAN “" + trimmed + "” (tag " + tagText(tag) + ") on " + parent;
    task.verb = "create " + what;
    const bool created = runPrivileged(task, "Created " + what + ".", "Couldn't create VLAN “" + trimmed + "”.");
    if (created) m_pendingSelection = trimmed;
    return created;
}

void AppModel::editVLAN(const VLANInfo& vlan, const std::string& name, std::int64_t tag,
                        const std::string& parentDevice) {
    const std::string newName = Text::trimmed(name);
    const bool renamed = newName != vlan.name;
    const bool retagged = tag != vlan.tag;
    const bool moved = parentDevice != vlan.parentDevice;
    if (!renamed && !retagged && !moved) return;

    // The VLAN's service goes with the VLAN; its IPv4 settings are put back on the new one, or on the
    // original when the new one can't be made.
    std::optional<NetworkPreset> restoring;
    if (const auto current = service(vlan.name)) restoring = currentSettingsPreset(*current);
    const std::string parent = parentName(*this, parentDevice);

    std::vector<std::string> changes;
    if (renamed) changes.push_back("rename to “" + newName + "”");
    if (retagged) changes.push_back("tag " + tagText(vlan.tag) + " → " + tagText(tag));
    if (moved) changes.push_back("move to " + parent);

    PrivilegedTask task;
    task.script = VLAN::recreateScript(vlan, newName, parentDevice, tag, restoring, restoring);
    task.verb = "change VLAN “" + vlan.name + "” (" + Text::joined(changes, ", ") + ")";

    // After a failure the system's own list tells what is left: the original (untouched, or put back),
    // the new VLAN without its settings, or nothing, in which case the VLAN is kept as a plan.
    enum class Left { unknown, original, changed, nothing } left = Left::unknown;
    const auto explain = [&](const std::string&) -> std::string {
        const auto listed = readVLANList();
        if (!listed) return {};
        const auto has = [&](const std::string& n, const std::string& p, std::int64_t t) {
            return std::any_of(listed->begin(), listed->end(), [&](const VLANInfo& v) {
                return v.name == n && v.parentDevice == p && v.tag == t;
            });
        };
        if (has(vlan.name, vlan.parentDevice, vlan.tag)) {
            left = Left::original;
            return "“" + vlan.name + "” is unchanged: tag " + tagText(vlan.tag) + " on " +
                   parentName(*this, vlan.parentDevice) + ".";
        }
        if (has(newName, parentDevice, tag)) {
            left = Left::changed;
            return "“" + newName + "” now has tag " + tagText(tag) + " on " + parent +
                   ", but its IP settings couldn't be restored.";
        }
        left = Left::nothing;
        return "“" + vlan.name + "” was removed and couldn't be created again. It's kept as a planned VLAN with "
               "its presets — create it from there once the problem is solved.";
    };
    const bool done = runPrivileged(task, "Updated VLAN “" + newName + "” — tag " + tagText(tag) + " on " + parent + ".",
                                    "Couldn't change VLAN “" + vlan.name + "”.", explain);
    if (!done) {
        if (left == Left::unknown) return;
        refresh();
        if (left == Left::nothing) {
            forgetDeletedVLAN(vlan.name);
            const PlannedVLAN plan{Uuid::random(), vlan.name, vlan.tag, vlan.parentDevice};
            auto plans = m_library->plannedVLANs();
            plans.push_back(plan);
            setPlannedVLANs(std::move(plans));
            setSelection(SidebarItem::plannedVLAN(plan.id));
            return;
        }
        if (left == Left::original) return;
    }

    if (renamed) {
        forgetDeletedVLAN(vlan.name);
        // Presets and the hidden flag follow the new name, and so does a global preset's internet service,
        // which would otherwise name a service that no longer exists.
        moveInterfaceData({{vlan.name, newName}}, false);
    }
    m_pendingSelection = newName;
}

// The VLANs the system lists now, read off the main thread; none when the tool gave no answer.
std::optional<std::vector<VLANInfo>> AppModel::readVLANList() const {
    QEventLoop loop;
    QFutureWatcher<std::string> watcher;
    connect(&watcher, &QFutureWatcher<std::string>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([runTool = m_env.runTool] { return runTool(NetworkSetup::tool, {"-listVLANs"}); }));
    if (!watcher.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    const std::string output = watcher.result();
    if (Text::trimmed(output).empty()) return std::nullopt;
    return VLAN::parseList(output);
}

void AppModel::deleteVLAN(const VLANInfo& vlan, bool alsoDeletePresets) {
    const std::string parent = parentName(*this, vlan.parentDevice);
    PrivilegedTask task;
    task.commands = VLAN::deleteCommands(vlan);
    task.verb = "delete VLAN “" + vlan.name + "” (tag " + tagText(vlan.tag) + ") from " + parent;
    if (!runPrivileged(task, "Deleted VLAN “" + vlan.name + "”.", "Couldn't delete VLAN “" + vlan.name + "”."))
        return;

    forgetDeletedVLAN(vlan.name);
    if (alsoDeletePresets) removePresetsForService(vlan.name);
    const auto parentService = serviceName(vlan.parentDevice);
    setSelection(parentService ? std::optional<SidebarItem>(SidebarItem::service(*parentService)) : std::nullopt);
}

// A deleted VLAN's name must not stay remembered with its device: the system gives that device to the next
// VLAN it creates, which would then be taken for a rename of the deleted one and take its presets. A refresh
// that was already reading when the VLAN went may still list it and remember it again, so the name is
// forgotten once more when that refresh has published; every later refresh started after the deletion.
void AppModel::forgetDeletedVLAN(const std::string& name) {
    forgetKnownDevice(name);
    if (!refreshing()) return;
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &AppModel::refreshed, this, [this, name, connection] {
        disconnect(*connection);
        forgetKnownDevice(name);
    });
}

// ---- Plans ----------------------------------------------------------------------------------------

void AppModel::savePlan(const std::string& name, std::int64_t tag, const std::optional<std::string>& parentDevice) {
    const PlannedVLAN plan{Uuid::random(), Text::trimmed(name), tag, parentDevice};
    auto plans = m_library->plannedVLANs();
    plans.push_back(plan);
    setPlannedVLANs(std::move(plans));
    setSelection(SidebarItem::plannedVLAN(plan.id));
    flash("Saved VLAN “" + plan.name + "” for later.");
}

std::optional<Binding<PlannedVLAN>> AppModel::planBinding(const Uuid& id) {
    auto binding = libraryBinding(this, id, &AppModel::plannedVLANs, &AppModel::setPlannedVLANs);
    if (!binding) return std::nullopt;
    // Presets made for the plan carry its name; they keep following it.
    QPointer<AppModel> weak(this);
    binding->set = [weak, id, write = binding->set](const PlannedVLAN& value) {
        if (!weak) return;
        const auto index = planIndex(weak->m_library->plannedVLANs(), id);
        if (!index) return;
        const std::string oldName = weak->m_library->plannedVLANs()[*index].name;
        // Presets follow only a name that is the plan's alone, to a name that is nobody else's: presets
        // saved under a service's, an adapter's or another plan's name are that interface's too.
        const bool follow = value.name != oldName && !weak->planNameShared(oldName, id) &&
                            !weak->planNameShared(value.name, id);
        write(value);
        if (weak && follow) weak->renamePresetsForService(oldName, value.name);
    };
    return binding;
}

void AppModel::createFromPlan(const PlannedVLAN& plan) {
    if (!plan.parentDevice) return;
    if (!createVLAN(plan.name, plan.tag, *plan.parentDevice)) return;
    auto plans = m_library->plannedVLANs();
    std::erase_if(plans, [&](const PlannedVLAN& p) { return p.id == plan.id; });
    setPlannedVLANs(std::move(plans));
}

void AppModel::deletePlan(const Uuid& planId, bool alsoDeletePresets) {
    const Uuid id = planId;  // a copy: the caller's may be an element of the list replaced below
    const auto index = planIndex(m_library->plannedVLANs(), id);
    if (!index) return;
    const std::string name = m_library->plannedVLANs()[*index].name;
    // Never the presets of another interface that carries the same name.
    if (alsoDeletePresets && !planNameShared(name, id)) removePresetsForService(name);
    auto plans = m_library->plannedVLANs();
    std::erase_if(plans, [&](const PlannedVLAN& p) { return p.id == id; });
    setPlannedVLANs(std::move(plans));
    if (m_selection && m_selection->kind() == SidebarItem::Kind::plannedVLAN && m_selection->identifier() == id)
        setSelection(std::nullopt);
}

bool AppModel::planNameShared(const std::string& name, const Uuid& plan) const {
    return PlannedVLANRules::nameSharedWithOthers(name, plan, namesOf(m_network->services()), remoteKeys(),
                                                  m_library->plannedVLANs());
}

// ---- Presets that follow a VLAN or plan -----------------------------------------------------------

void AppModel::removePresetsForService(const std::string& service) {
    std::vector<Uuid> ids;
    for (const auto& preset : m_library->presets())
        if (preset.service == service) ids.push_back(preset.id);
    for (const auto& id : ids) deletePreset(id);
}

void AppModel::renamePresetsForService(const std::string& oldName, const std::string& newName) {
    for (size_t i = 0; i < m_library->presets().size(); ++i) {
        if (m_library->presets()[i].service != oldName) continue;
        auto presets = m_library->presets();
        presets[i].service = newName;
        setPresets(std::move(presets));
    }
}
