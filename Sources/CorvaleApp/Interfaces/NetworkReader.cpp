#include "Interfaces/NetworkReader.h"

#include "Interfaces/LinkState.h"
#include "Interfaces/NetworkSetup.h"
#include "Interfaces/Routing.h"
#include "Platform/Concurrently.h"
#include "Platform/Shell.h"

namespace NetworkReader {
namespace {

struct Run {
    std::string path;
    std::vector<std::string> arguments;
};

Run networkSetup(std::vector<std::string> arguments) { return {NetworkSetup::tool, std::move(arguments)}; }

// How many reads run at once. They are independent of one another, but starting tools side by side
// buys nothing where the system starts processes one at a time anyway: measured here, 35 reads took
// 141 ms eight at a time and 152 ms one after another, and the eight-at-a-time snapshot cost its tools
// six times the CPU (876 against 145 ms), every 4 seconds for as long as the window is open.
constexpr size_t readsAtOnce = 1;

// Runs the reads; the outputs come back in the order of `runs`.
std::vector<std::string> runAll(const std::vector<Run>& runs) {
    std::vector<std::string> outputs(runs.size());
    Concurrently::forEach(runs.size(), [&](size_t i) { outputs[i] = Shell::run(runs[i].path, runs[i].arguments); }, readsAtOnce);
    return outputs;
}

// The services of the two listings; every enabled one read further, all of them at once.
std::vector<ServiceInfo> readServices(const std::string& listing, const std::string& order) {
    const auto listed = NetworkSetup::parseServices(listing);
    const auto ports = NetworkSetup::parseServiceOrder(order);

    struct Reads {
        size_t info = 0, dns = 0;
        std::optional<size_t> interface;
    };
    std::vector<ServiceInfo> services;
    std::vector<std::optional<Reads>> reads;
    std::vector<Run> runs;
    services.reserve(listed.size());
    reads.reserve(listed.size());
    for (const auto& entry : listed) {
        ServiceInfo info;
        info.name = entry.name;
        info.enabled = entry.enabled;
        if (const auto port = ports.find(entry.name); port != ports.end()) {
            info.device = port->second.device;
            info.hardwarePort = port->second.port;
        }
        std::optional<Reads> read;
        if (entry.enabled) {
            // The DNS servers come from their own listing only.
            read.emplace();
            read->info = runs.size();
            runs.push_back(networkSetup({"-getinfo", entry.name}));
            read->dns = runs.size();
            runs.push_back(networkSetup({"-getdnsservers", entry.name}));
            if (info.device) {
                read->interface = runs.size();
                runs.push_back({"/sbin/ifconfig", {*info.device}});
            }
        }
        services.push_back(std::move(info));
        reads.push_back(read);
    }

    const auto outputs = runAll(runs);
    for (size_t i = 0; i < services.size(); ++i) {
        if (!reads[i]) continue;
        CurrentConfig config = NetworkSetup::parseInfo(outputs[reads[i]->info]);
        config.dns = NetworkSetup::parseDNS(outputs[reads[i]->dns]);
        services[i].config = std::move(config);
        if (reads[i]->interface) services[i].hardware = IfconfigInfo::parse(outputs[*reads[i]->interface]);
    }
    return services;
}

}  // namespace

std::vector<ServiceInfo> readAll() {
    const auto listings = runAll({networkSetup({"-listallnetworkservices"}), networkSetup({"-listnetworkserviceorder"})});
    return readServices(listings[0], listings[1]);
}

Snapshot snapshot() {
    enum { services, order, vlans, capable, route };
    const auto outputs = runAll({
        networkSetup({"-listallnetworkservices"}),
        networkSetup({"-listnetworkserviceorder"}),
        networkSetup({"-listVLANs"}),
        networkSetup({"-listdevicesthatsupportVLAN"}),
        {"/sbin/route", {"-n", "get", "default"}},
    });
    Snapshot s;
    s.services = readServices(outputs[services], outputs[order]);
    s.vlans = VLAN::parseList(outputs[vlans]);
    const auto capableDevices = VLAN::parseCapableDevices(outputs[capable]);
    s.vlanCapable = std::set<std::string>(capableDevices.begin(), capableDevices.end());
    // The same listing as the services' devices: one picture, one read.
    s.serviceOrder = ServiceOrder::parse(outputs[order]);
    if (const auto defaultRoute = ServiceOrder::parseDefaultRoute(outputs[route])) s.internetDevice = defaultRoute->device;
    return s;
}

}  // namespace NetworkReader
