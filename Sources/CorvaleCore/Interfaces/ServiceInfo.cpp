#include "Interfaces/ServiceInfo.h"

#include <algorithm>

std::string CurrentConfig::modeLabel() const {
    switch (mode.kind) {
    case Mode::Kind::dhcp: return "DHCP";
    case Mode::Kind::manual: return "Manual";
    case Mode::Kind::other: break;
    }
    return mode.text;
}

LinkState ServiceInfo::state() const {
    return LinkState::evaluate(enabled, device.has_value(), hardware,
                               config ? config->ip : std::optional<std::string>());
}

std::string ServiceInfo::shortStatus() const {
    const LinkState link = state();
    using Kind = LinkState::Kind;
    switch (link.kind) {
    case Kind::connected: return link.address;
    case Kind::selfAssigned: return link.address + " \u00B7 no DHCP";
    case Kind::noLink: return "No cable";
    case Kind::noAddress: return "Link up \u00B7 no IP";
    case Kind::disabled: return "Disabled";
    case Kind::adapterMissing:
        return device && device->starts_with("vlan") ? "Parent adapter unplugged" : "Adapter unplugged";
    case Kind::inactive: return config ? config->modeLabel() : "Off";
    }
    return {};
}

std::vector<ServiceInfo> sortedByLinkState(const std::vector<ServiceInfo>& services) {
    // Rank each service once; the stable sort keeps services of equal rank in their input order.
    std::vector<std::pair<int, const ServiceInfo*>> ranked;
    ranked.reserve(services.size());
    for (const auto& service : services) ranked.emplace_back(service.state().sortRank(), &service);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ServiceInfo> sorted;
    sorted.reserve(services.size());
    for (const auto& entry : ranked) sorted.push_back(*entry.second);
    return sorted;
}
