// Console devices, Wake-on-LAN, captures and temporary aliases. Not built yet: each does nothing.
#include "AppModel.h"
#include "WakeOnLANSender.h"

std::optional<Binding<ConsoleDevice>> AppModel::consoleBinding(const Uuid&) { return std::nullopt; }
void AppModel::deleteConsoleDevice(const Uuid&) {}
bool AppModel::sendWakeOnLAN(const std::string&) { return false; }
bool AppModel::startCaptures(const std::string&, const std::vector<std::string>&) { return false; }
bool AppModel::addTempAlias(const std::string&, const std::string&, const std::string&, const std::string&) { return false; }
void AppModel::removeTempAlias(const TempAlias&) {}
std::vector<AppModel::LocalSubnet> AppModel::localSubnetsPrimary() const { return {}; }
std::vector<AppModel::LocalSubnet> AppModel::localSubnets() const { return {}; }
bool SocketWakeOnLANSender::send(const std::vector<std::uint8_t>&, const std::string&, const std::string&) { return false; }
