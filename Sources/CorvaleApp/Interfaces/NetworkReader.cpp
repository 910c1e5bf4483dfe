#include "Interfaces/NetworkReader.h"

#include "Interfaces/LinkState.h"
#include "Interfaces/NetworkSetup.h"
#include "Interfaces/Routing.h"
#include "Platform/Shell.h"

namespace NetworkReader {
namespace {

std::string networkSetup(std::vector<std::string> arguments) { return Shell::run(NetworkSetup::tool, arguments); }

}  // namespace

std::vector<ServiceInfo> readAll() {
    const auto listed = NetworkSetup::parseServices(networkSetup({"-listallnetworkservices"}));
    const auto ports = NetworkSetup::parseServiceOrder(networkSetup({"-listnetworkserviceorder"}));

    std::vector<ServiceInfo> services;
    services.reserve(listed.size());
    for (const auto& entry : listed) {
        ServiceInfo info;
        info.name = entry.name;
        info.enabled = entry.enabled;
        if (const auto port = ports.find(entry.name); port != ports.end()) {
            info.device = port->second.device;
            info.hardwarePort = port->second.port;
        }
        if (entry.enabled) {
            // The DNS servers come from their own listing only.
            CurrentConfig config = NetworkSetup::parseInfo(networkSetup({"-getinfo", entry.name}));
            config.dns = NetworkSetup::parseDNS(networkSetup({"-getdnsservers", entry.name}));
            info.config = std::move(config);
            if (info.device) info.hardware = IfconfigInfo::parse(Shell::run("/sbin/ifconfig", {*info.device}));
        }
        services.push_back(std::move(info));
    }
    return services;
}

Snapshot snapshot() {
    Snapshot s;
    s.services = readAll();
    s.vlans = VLAN::parseList(networkSetup({"-listVLANs"}));
    const auto capable = VLAN::parseCapableDevices(networkSetup({"-listdevicesthatsupportVLAN"}));
    s.vlanCapable = std::set<std::string>(capable.begin(), capable.end());
    s.serviceOrder = ServiceOrder::parse(networkSetup({"-listnetworkserviceorder"}));
    if (const auto route = ServiceOrder::parseDefaultRoute(Shell::run("/sbin/route", {"-n", "get", "default"})))
        s.internetDevice = route->device;
    return s;
}

}  // namespace NetworkReader
