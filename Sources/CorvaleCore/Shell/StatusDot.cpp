#include "Shell/StatusDot.h"

namespace {
using K = LinkState::Kind;
const std::string separator = " \u00B7 ";
}  // namespace

namespace ServiceStatus {

bool isVLANDevice(const ServiceInfo& info) { return info.device && info.device->starts_with("vlan"); }

std::string shortStatus(const ServiceInfo& info) {
    const LinkState state = info.state();
    switch (state.kind) {
    case K::connected: return state.address;
    case K::selfAssigned: return state.address + separator + "no DHCP";
    case K::noAddress: return "Link up" + separator + "no IP";
    case K::noLink: return "No cable";
    case K::adapterMissing: return isVLANDevice(info) ? "Parent adapter unplugged" : "Adapter unplugged";
    case K::disabled: return "Disabled";
    case K::inactive: return info.config ? info.config->modeLabel() : "Off";
    }
    return {};
}

std::string longStatus(const ServiceInfo& info) {
    const K kind = info.state().kind;
    switch (kind) {
    case K::noLink: return "No cable / no link";
    case K::adapterMissing: return isVLANDevice(info) ? "Parent adapter not plugged in" : "Adapter not plugged in";
    default: break;
    }
    std::string text;
    switch (kind) {
    case K::connected: text = "Connected"; break;
    case K::selfAssigned: text = "Self-assigned IP" + separator + "no DHCP"; break;
    case K::noAddress: text = "Link up" + separator + "no IP address"; break;
    case K::disabled: text = "Disabled"; break;
    default: text = "Not connected"; break;
    }
    if (info.hardware)
        if (const auto speed = info.hardware->speedLabel()) text += separator + *speed;
    return text;
}

}  // namespace ServiceStatus

StatusDot StatusDot::of(const ServiceInfo& info) {
    switch (info.state().kind) {
    case K::connected: return {Look::green, ServiceStatus::longStatus(info)};
    case K::selfAssigned:
        return {Look::orange, "Cable connected, but no DHCP server answered \u2014 macOS gave itself a 169.254 address. "
                              "Apply a manual preset for this network."};
    case K::noAddress:
        return {Look::yellow,
                "Cable connected, but no IP address yet (waiting for DHCP, or no DHCP server on this network)."};
    case K::noLink: return {Look::red, "Adapter is present but there's no cable or link."};
    case K::adapterMissing: return {Look::dashedRing, "This adapter isn't plugged in."};
    case K::disabled:
    case K::inactive: return {Look::grey, ServiceStatus::longStatus(info)};
    }
    return {};
}
