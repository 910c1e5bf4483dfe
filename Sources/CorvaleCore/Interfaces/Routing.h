#pragma once
// The network service order (which service carries the Internet traffic) and the additional static
// routes of a service: command lines, parsers of the tools' reports, validation and comparison.
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Interfaces/NetworkSetup.h"
#include "Foundation/Uuid.h"

namespace ServiceOrder {

// The device that carries the default route, and its gateway when the routing tool names one.
struct DefaultRoute {
    std::string device;
    std::optional<std::string> gateway;
    bool operator==(const DefaultRoute&) const = default;
};

// "-ordernetworkservices" with the names in the wanted order, one element each.
CommandLine command(const std::vector<std::string>& names);
// The service names of a "-listnetworkserviceorder" listing, in the tool's order (disabled ones included).
std::vector<std::string> parse(std::string_view output);
// The name first, then the rest of the order without it; the order unchanged when the name is not in it.
std::vector<std::string> movedToTop(const std::string& name, const std::vector<std::string>& order);
// The "interface: " and "gateway: " lines of the routing tool's report on the default route.
std::optional<DefaultRoute> parseDefaultRoute(std::string_view output);

}  // namespace ServiceOrder

// One additional IPv4 route of a network service, texts as typed or as listed.
struct StaticRoute {
    Uuid id;
    std::string destination;
    std::string mask;  // dotted, or a prefix length with or without "/"; normalised only when used
    std::string gateway;

    std::optional<std::string> normalizedMask() const;
    std::vector<std::string> errors() const;
    std::vector<std::string> warnings() const;
    // "10.20.0.0/16 via 192.168.1.1"
    std::string summary() const;

    // One route per line naming at least three addresses (destination, mask, gateway); fresh ids.
    static std::vector<StaticRoute> parse(std::string_view output);
    // Replaces every additional route of the service; no routes removes them all.
    static CommandLine setCommand(const std::string& service, const std::vector<StaticRoute>& routes);
    // Same destinations, masks (compared normalised) and gateways in the same order; ids do not count.
    static bool sameRoutes(const std::vector<StaticRoute>& a, const std::vector<StaticRoute>& b);

    bool operator==(const StaticRoute&) const = default;
};

// JSON object with "id" (upper-case UUID), "destination", "mask" and "gateway". Decoding needs all four
// as texts (a valid UUID for "id") and throws nlohmann::json::exception otherwise.
void to_json(nlohmann::json& json, const StaticRoute& route);
void from_json(const nlohmann::json& json, StaticRoute& route);
