#pragma once
// The VLAN editor: which ports it offers and which it names as unavailable, what blocks saving or
// creating, the name it fills in from the tag, and its fixed texts. The ports come as the model lists
// them: each service that could parent a VLAN with its support.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Interfaces/ServiceInfo.h"
#include "Interfaces/VLAN.h"

namespace VLANEditorRules {

enum class Support { supported, adapterMissing, unsupported, notApplicable };

// A service that could carry VLANs, as the model lists it.
struct Parent {
    std::string serviceName;
    std::optional<std::string> device;
    Support support = Support::supported;
    bool operator==(const Parent&) const = default;
};

struct Choice {
    std::string device;
    std::string label;
    bool operator==(const Choice&) const = default;
};

// What the editor sees of the model.
struct World {
    std::vector<Parent> parents;
    std::vector<ServiceInfo> services;  // for the names, in the model's order
    std::vector<VLANInfo> vlans;
    std::vector<PlannedVLAN> plans;
    std::set<std::string> vlanCapable;
};

// What the user has typed and chosen; `editing` holds the VLAN of an edit sheet.
struct Input {
    std::optional<VLANInfo> editing;
    std::string name;
    std::string tag;
    std::string parent;  // empty: no port chosen
};

inline constexpr const char* noChanges = "No changes yet.";

std::vector<std::string> serviceNames(const std::vector<ServiceInfo>& services);
// The name of the first service on the device, if any.
std::optional<std::string> serviceOn(const std::vector<ServiceInfo>& services, const std::string& device);
// The name of the first service on the device, or the device itself.
std::string portName(const std::vector<ServiceInfo>& services, const std::string& device);

std::vector<Choice> choices(const World& world, const std::optional<VLANInfo>& editing);
std::vector<std::string> unavailable(const World& world, const std::optional<VLANInfo>& editing);
// The messages that block saving, in order.
std::vector<std::string> errors(const World& world, const Input& input);
// Why "Create VLAN" can't run although the input is valid (create mode only).
std::optional<std::string> createBlocker(const World& world, const Input& input);
// Messages are shown once the sheet has loaded, and on a create sheet only once something is typed.
bool showsMessages(bool loaded, const Input& input);
// The name that follows the tag: "USB LAN VLAN 20", "VLAN 20", or empty for an empty tag.
std::string autoName(const std::string& tag, const std::optional<std::string>& parentServiceName);
// The port a create sheet starts on: the given one, or the first supported port, or none.
std::string initialParent(const World& world, const std::optional<std::string>& given);

std::string sectionTitle(const std::optional<VLANInfo>& editing);
std::string footnote(bool editing);
std::string unavailableLine(const std::vector<std::string>& entries);

}  // namespace VLANEditorRules
