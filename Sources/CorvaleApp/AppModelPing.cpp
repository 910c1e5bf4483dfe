// Ping lists. Not built yet: each does nothing.
#include "AppModel.h"

std::optional<PingGroup> AppModel::currentPingGroup() const { return std::nullopt; }
std::optional<Binding<PingGroup>> AppModel::pingGroupBinding(const Uuid&) { return std::nullopt; }
void AppModel::addPingGroup() {}
void AppModel::deletePingGroup(const Uuid&) {}
void AppModel::addPingTarget(const std::string&, const std::string&) {}
void AppModel::deletePingTarget(const Uuid&) {}
void AppModel::addPingTargets(const std::vector<PingTarget>&, const std::optional<Uuid>&, const std::string&) {}
void AppModel::syncPinger() {}
