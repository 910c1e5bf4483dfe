#pragma once
// The simulated Mac: its network services, interfaces, VLANs, administrator account and fault knobs,
// as held in the state file (schema in README.md).
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct StaticRouteEntry {
    std::string destination;
    std::string mask;
    std::string gateway;
};

// What the DHCP server on a device's segment hands out.
struct Lease {
    std::string ip;
    std::string mask;
    std::optional<std::string> router;
};

struct InterfaceAddress {
    std::string ip;
    std::string mask;
};

struct Counters {
    std::uint64_t bytesIn = 0, bytesOut = 0;
    std::uint64_t packetsIn = 0, packetsOut = 0;
    std::uint64_t errorsIn = 0, errorsOut = 0;
};

struct Rate {
    double bytesIn = 0, bytesOut = 0;  // bytes per second
};

enum class DeviceKind { ethernet, wifi, bridge, vlan, loopback, tunnel };

struct Device {
    std::string name;
    DeviceKind kind = DeviceKind::ethernet;
    bool present = true;  // false: the adapter is unplugged
    bool up = true;       // administratively up (netstat marks a down interface with "*")
    bool link = true;     // cable in / associated
    std::optional<std::string> media;  // active media, e.g. "1000baseT <full-duplex>"
    // What ifconfig's media line reads while there is no link ("none", "autoselect <full-duplex>");
    // absent: the usual text for the kind.
    std::optional<std::string> idleMedia;
    std::optional<std::string> mac;
    int mtu = 1500;
    std::optional<Lease> dhcp;
    Counters counters;
    Rate rate;
    std::vector<InterfaceAddress> aliases;
    std::vector<std::string> ipv6;  // global IPv6 addresses (prefix length 64), shown while linked
};

enum class ServiceMode { dhcp, manual, manualWithDHCPRouter, bootp, off };

struct Service {
    std::string name;
    bool enabled = true;
    std::optional<std::string> hardwarePort;
    std::optional<std::string> device;
    ServiceMode mode = ServiceMode::dhcp;
    std::optional<std::string> ip, mask, router;  // the manual settings
    std::vector<std::string> dns;                  // servers set on the service
    std::vector<StaticRouteEntry> routes;
};

struct VLANEntry {
    std::string name;
    std::string parent;
    std::string device;
    long long tag = 0;
};

struct AdminAccount {
    std::optional<std::string> user;  // absent: the login name of whoever runs the tools
    std::string salt;                  // hex
    std::string sha256;                // hex of SHA-256(salt bytes + password)
};

// A default route that a VPN put on its tunnel, in place of the one the service order gives.
struct TunnelRoute {
    std::string device;
    std::optional<std::string> gateway;
};

struct Fault {
    enum class Action { fail, hang };
    std::string tool;
    std::optional<std::string> arg;  // matches the invocation's first argument when present
    Action action = Action::fail;
    std::string message;
};

// A device on one of the simulated Mac's networks that the ARP tool lists (a fake device of a test).
struct Neighbour {
    std::string ip;
    std::string mac;
    std::string device;
};

struct State {
    double timestamp = 0;  // when the counters were last brought up to date (seconds since the epoch)
    std::vector<Service> services;  // in service order
    std::vector<Device> devices;
    std::vector<VLANEntry> vlans;
    std::vector<std::string> vlanCapable;
    std::optional<TunnelRoute> defaultRoute;
    AdminAccount admin;
    std::string systemPrompt = "cancel";
    std::vector<Fault> faults;
    std::optional<int> nextElevationError;
    std::vector<Neighbour> neighbours;

    Service* service(const std::string& name);
    Device* device(const std::string& name);
    const Device* device(const std::string& name) const;
    const VLANEntry* vlanOnDevice(const std::string& name) const;
};

struct StateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace StateJson {
// Throws StateError naming the offending field.
State decode(const nlohmann::json& json);
nlohmann::json encode(const State& state);
}  // namespace StateJson

// What the tools see of a device once its VLAN parent is taken into account.
namespace Live {
bool present(const State& state, const Device& device);
bool linkUp(const State& state, const Device& device);
// Kinds without a link concept print no status line and count as linked while up.
bool reportsStatus(DeviceKind kind);

struct Address {
    std::uint32_t ip = 0;
    std::uint32_t mask = 0;
};
// The IPv4 address a service holds on its interface right now (none when disabled or without link).
std::optional<Address> address(const State& state, const Service& service);
std::optional<std::string> router(const State& state, const Service& service);
// The addresses shown on a device: its services' addresses, then its aliases; only while the link is up.
std::vector<Address> deviceAddresses(const State& state, const Device& device);
// Brings every counter forward to `now` at its device's rate, so later changes start from there.
void advanceCounters(State& state, double now);
}  // namespace Live
