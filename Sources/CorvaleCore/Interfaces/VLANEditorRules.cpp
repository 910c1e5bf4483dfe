#include "Interfaces/VLANEditorRules.h"

#include "Foundation/Text.h"

namespace VLANEditorRules {

std::vector<std::string> serviceNames(const std::vector<ServiceInfo>& services) {
    std::vector<std::string> names;
    names.reserve(services.size());
    for (const auto& service : services) names.push_back(service.name);
    return names;
}

std::optional<std::string> serviceOn(const std::vector<ServiceInfo>& services, const std::string& device) {
    for (const auto& service : services)
        if (service.device == device) return service.name;
    return std::nullopt;
}

std::string portName(const std::vector<ServiceInfo>& services, const std::string& device) {
    return serviceOn(services, device).value_or(device);
}

std::vector<Choice> choices(const World& world, const std::optional<VLANInfo>& editing) {
    std::vector<Choice> out;
    for (const auto& parent : world.parents) {
        if (!parent.device) continue;
        const std::string label = parent.serviceName + " (" + *parent.device + ")";
        if (editing) {
            if (parent.support != Support::supported && *parent.device != editing->parentDevice) continue;
            out.push_back({*parent.device, label});
        } else {
            if (parent.support == Support::unsupported || parent.support == Support::notApplicable) continue;
            out.push_back({*parent.device,
                           parent.support == Support::adapterMissing ? label + " \u2014 unplugged" : label});
        }
    }
    return out;
}

std::vector<std::string> unavailable(const World& world, const std::optional<VLANInfo>& editing) {
    std::vector<std::string> out;
    for (const auto& parent : world.parents) {
        if (!parent.device) continue;
        if (editing) {
            if (parent.support == Support::supported || *parent.device == editing->parentDevice) continue;
            if (parent.support == Support::adapterMissing) out.push_back(parent.serviceName + " \u2014 unplugged");
            if (parent.support == Support::unsupported) out.push_back(parent.serviceName + " \u2014 no VLAN support");
        } else if (parent.support == Support::unsupported) {
            out.push_back(parent.serviceName + " \u2014 no VLAN support");
        }
    }
    return out;
}

std::vector<std::string> errors(const World& world, const Input& input) {
    const auto names = serviceNames(world.services);
    if (!input.editing) {
        return VLAN::validatePlan(input.name, input.tag,
                                  input.parent.empty() ? std::nullopt : std::optional<std::string>(input.parent),
                                  std::nullopt, world.plans, world.vlans, names);
    }
    const VLANInfo& v = *input.editing;
    if (input.parent.empty()) return {"Choose an interface."};
    if (!world.vlanCapable.contains(input.parent))
        return {"Plug in " + portName(world.services, input.parent) + " to change this VLAN."};
    auto out = VLAN::validateEdit(v, input.name, input.tag, input.parent, world.vlans, names);
    if (Text::trimmed(input.name) == v.name && VLAN::tagValue(input.tag) == v.tag && input.parent == v.parentDevice)
        out.emplace_back(noChanges);
    return out;
}

std::optional<std::string> createBlocker(const World& world, const Input& input) {
    if (input.editing) return std::nullopt;
    if (input.parent.empty())
        return "No interface chosen \u2014 Save for Later, or pick a plugged-in port to create it now.";
    if (world.vlanCapable.contains(input.parent)) return std::nullopt;
    return portName(world.services, input.parent) +
           " isn't plugged in \u2014 Save for Later and create it when it is.";
}

bool showsMessages(bool loaded, const Input& input) {
    return loaded && (input.editing || !input.tag.empty() || !input.name.empty());
}

std::string autoName(const std::string& tag, const std::optional<std::string>& parentServiceName) {
    if (tag.empty()) return {};
    const std::string vlan = "VLAN " + tag;
    return parentServiceName ? *parentServiceName + " " + vlan : vlan;
}

std::string initialParent(const World& world, const std::optional<std::string>& given) {
    if (given) return *given;
    for (const auto& parent : world.parents)
        if (parent.support == Support::supported && parent.device) return *parent.device;
    return {};
}

std::string sectionTitle(const std::optional<VLANInfo>& editing) {
    return editing ? "Edit VLAN \u201C" + editing->name + "\u201D" : "New VLAN";
}

std::string footnote(bool editing) {
    return editing ? "macOS can't edit a VLAN in place, so it's recreated with the new settings and its current IP "
                     "settings are restored. Its presets follow a rename."
                   : "The VLAN appears as its own interface (DHCP to start). The switch port must be a trunk "
                     "carrying this tag.";
}

std::string unavailableLine(const std::vector<std::string>& entries) {
    return "Not available: " + Text::joined(entries, "; ") + ".";
}

}  // namespace VLANEditorRules
