#pragma once
// Runs every parser of tool output on one input, uses what they return, and reports broken invariants.
// Shared by the robustness test and the fuzz target.
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/IPv4.h"
#include "Interfaces/LinkState.h"
#include "Interfaces/NetworkSetup.h"
#include "Interfaces/Routing.h"
#include "Interfaces/ServiceInfo.h"
#include "Interfaces/Traffic.h"

inline std::vector<std::string> exerciseParsers(std::string_view input) {
    std::vector<std::string> broken;
    const auto check = [&](bool holds, const char* what) {
        if (!holds) broken.emplace_back(what);
    };

    std::vector<ServiceInfo> services;
    const auto order = NetworkSetup::parseServiceOrder(input);
    const auto hardware = IfconfigInfo::parse(input);
    check(hardware.present || (hardware.addresses.empty() && !hardware.media && !hardware.mac && !hardware.linkActive),
          "absent device with details");
    (void)hardware.speedLabel();
    (void)hardware.isHalfDuplex();
    auto config = NetworkSetup::parseInfo(input);
    check(config.dns.empty(), "parseInfo filled dns");
    config.dns = NetworkSetup::parseDNS(input);
    for (const auto& server : config.dns) check(IPv4::isValid(server), "parseDNS kept a non-address");
    (void)config.modeLabel();
    for (const auto& listed : NetworkSetup::parseServices(input)) {
        const auto entry = order.find(listed.name);
        ServiceInfo service{listed.name, listed.enabled, {}, {}, config, {}};
        if (entry != order.end()) {
            service.device = entry->second.device;
            service.hardwarePort = entry->second.port;
            for (const auto& value : {entry->second.device, entry->second.port})
                check(!value || NetworkSetup::nonEmpty(*value) == value, "value rule not applied");
        }
        if (service.device) service.hardware = hardware;
        const auto state = service.state();
        check(!state.title().empty() && state.sortRank() >= 0 && state.sortRank() <= 6, "bad link state");
        services.push_back(std::move(service));
    }
    check(sortedByLinkState(services).size() == services.size(), "sort lost services");
    (void)NetworkSetup::parseLinkActive(input);

    for (const auto& name : ServiceOrder::parse(input)) check(!name.empty(), "empty service order name");
    if (const auto route = ServiceOrder::parseDefaultRoute(input)) check(!route->device.empty(), "empty device");

    const auto routes = StaticRoute::parse(input);
    for (const auto& route : routes) {
        check(IPv4::isValid(route.destination) && IPv4::isValid(route.mask) && IPv4::isValid(route.gateway),
              "route with a non-address");
        (void)route.errors();
        (void)route.warnings();
        (void)route.summary();
    }
    check(StaticRoute::setCommand("S", routes).size() == 3 + 3 * routes.size(), "route command length");
    check(StaticRoute::sameRoutes(routes, routes), "routes differ from themselves");

    for (const auto& [name, counters] : NetstatCounters::parse(input)) {
        (void)name;
        (void)TrafficFormat::bytes(counters.rxBytes);
        (void)TrafficFormat::bitsPerSecond(TrafficRate::between({}, counters, 1.0).rx);
    }
    return broken;
}
