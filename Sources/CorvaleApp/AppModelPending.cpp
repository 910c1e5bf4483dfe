// Operations still to be built; each does nothing yet.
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
std::optional<std::string> AppModel::internetService() const { return std::nullopt; }
void AppModel::applyServiceOrder(const std::vector<std::string>&) {}
void AppModel::useForInternet(const std::string&) {}
void AppModel::loadRoutes(const std::string&) {}
bool AppModel::applyRoutes(const std::vector<StaticRoute>&, const std::string&) { return false; }
std::optional<PingGroup> AppModel::currentPingGroup() const { return std::nullopt; }
std::optional<Binding<PingGroup>> AppModel::pingGroupBinding(const Uuid&) { return std::nullopt; }
void AppModel::addPingGroup() {}
void AppModel::deletePingGroup(const Uuid&) {}
void AppModel::addPingTarget(const std::string&, const std::string&) {}
void AppModel::deletePingTarget(const Uuid&) {}
void AppModel::addPingTargets(const std::vector<PingTarget>&, const std::optional<Uuid>&, const std::string&) {}
void AppModel::syncPinger() {}
void AppModel::exportPresets() {}
void AppModel::importPresets() {}
std::optional<Binding<ConsoleDevice>> AppModel::consoleBinding(const Uuid&) { return std::nullopt; }
void AppModel::deleteConsoleDevice(const Uuid&) {}
bool AppModel::sendWakeOnLAN(const std::string&) { return false; }
bool AppModel::startCaptures(const std::string&, const std::vector<std::string>&) { return false; }
bool AppModel::addTempAlias(const std::string&, const std::string&, const std::string&, const std::string&) { return false; }
void AppModel::removeTempAlias(const TempAlias&) {}
std::vector<AppModel::LocalSubnet> AppModel::localSubnetsPrimary() const { return {}; }
std::vector<AppModel::LocalSubnet> AppModel::localSubnets() const { return {}; }
void AppModel::setRoutes(const std::string&, std::vector<StaticRoute>) {}
void AppModel::removePresetsForService(const std::string&) {}
void AppModel::renamePresetsForService(const std::string&, const std::string&) {}
void AppModel::setServicesChecked(std::vector<ServiceInfo>) {}
bool SocketWakeOnLANSender::send(const std::vector<std::uint8_t>&, const std::string&, const std::string&) { return false; }
