// VLANs and planned VLANs. Not built yet: each does nothing.
#include "AppModel.h"

std::optional<VLANInfo> AppModel::vlan(const ServiceInfo&) const { return std::nullopt; }
std::vector<VLANInfo> AppModel::vlans(const ServiceInfo&) const { return {}; }
std::optional<std::string> AppModel::serviceName(const std::string&) const { return std::nullopt; }
AppModel::VLANSupport AppModel::vlanSupport(const ServiceInfo&) const { return VLANSupport::notApplicable; }
std::vector<AppModel::VLANParent> AppModel::vlanParents() const { return {}; }
std::vector<std::string> AppModel::vlanErrors(const std::string&, const std::string&, const std::string&) const { return {}; }
bool AppModel::createVLAN(const std::string&, std::int64_t, const std::string&) { return false; }
void AppModel::editVLAN(const VLANInfo&, const std::string&, std::int64_t, const std::string&) {}
void AppModel::deleteVLAN(const VLANInfo&, bool) {}
void AppModel::savePlan(const std::string&, std::int64_t, const std::optional<std::string>&) {}
std::optional<Binding<PlannedVLAN>> AppModel::planBinding(const Uuid&) { return std::nullopt; }
void AppModel::createFromPlan(const PlannedVLAN&) {}
void AppModel::deletePlan(const Uuid&, bool) {}
void AppModel::removePresetsForService(const std::string&) {}
void AppModel::renamePresetsForService(const std::string&, const std::string&) {}
