#include "Interfaces/Routing.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <tuple>

#include "Foundation/IPv4.h"
#include "Foundation/Text.h"

namespace ServiceOrder {

CommandLine command(const std::vector<std::string>& names) {
    CommandLine line{NetworkSetup::tool, "-ordernetworkservices"};
    line.insert(line.end(), names.begin(), names.end());
    return line;
}

std::vector<std::string> parse(std::string_view output) {
    std::vector<std::string> names;
    for (const auto& rawLine : Text::lines(output)) {
        const std::string line = Text::trimmed(rawLine);
        if (!line.starts_with('(') || line.starts_with("(Hardware Port:")) continue;
        // "(1) Name" or "(*) Name" for a disabled service: what stands in the parentheses is not read.
        const auto close = line.find(')');
        if (close == std::string::npos) continue;
        std::string name = Text::trimmed(std::string_view(line).substr(close + 1));
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> movedToTop(const std::string& name, const std::vector<std::string>& order) {
    if (std::find(order.begin(), order.end(), name) == order.end()) return order;
    std::vector<std::string> moved{name};
    std::copy_if(order.begin(), order.end(), std::back_inserter(moved),
                 [&](const std::string& other) { return other != name; });
    return moved;
}

std::optional<DefaultRoute> parseDefaultRoute(std::string_view output) {
    constexpr std::string_view interfacePrefix = "interface: ";
    constexpr std::string_view gatewayPrefix = "gateway: ";
    std::optional<std::string> device;
    std::optional<std::string> gateway;
    for (const auto& rawLine : Text::lines(output)) {
        const std::string line = Text::trimmed(rawLine);
        if (line.starts_with(interfacePrefix)) device = line.substr(interfacePrefix.size());
        if (line.starts_with(gatewayPrefix)) gateway = line.substr(gatewayPrefix.size());
    }
    if (!device) return std::nullopt;
    return DefaultRoute{*device, gateway};
}

}  // namespace ServiceOrder

std::optional<std::string> StaticRoute::normalizedMask() const { return IPv4::normalizeMask(mask); }

std::vector<std::string> StaticRoute::errors() const {
    std::vector<std::string> messages;
    if (!IPv4::isValid(destination)) messages.emplace_back("Destination isn't a valid IPv4 address.");
    if (!normalizedMask()) messages.emplace_back("Mask isn't valid (use 255.255.0.0 or /16).");
    if (!IPv4::isValid(gateway)) messages.emplace_back("Gateway isn't a valid IPv4 address.");
    return messages;
}

std::vector<std::string> StaticRoute::warnings() const {
    const auto d = IPv4::parse(destination);
    const auto normalized = normalizedMask();
    const auto m = normalized ? IPv4::parse(*normalized) : std::nullopt;
    if (!d || !m || !IPv4::isValid(gateway)) return {};  // an invalid route only has errors
    const std::uint32_t network = *d & *m;
    if (network == *d) return {};
    return {"Destination has host bits set \u2014 did you mean " + IPv4::format(network) + "?"};
}

std::string StaticRoute::summary() const {
    std::string maskPart = " " + mask;
    if (const auto normalized = normalizedMask()) {
        // A normalised mask is always contiguous, so its prefix length is its count of set bits.
        maskPart = "/" + std::to_string(std::popcount(*IPv4::parse(*normalized)));
    }
    return destination + maskPart + " via " + gateway;
}

std::vector<StaticRoute> StaticRoute::parse(std::string_view output) {
    std::vector<StaticRoute> routes;
    for (const auto& line : Text::lines(output)) {
        std::vector<std::string> addresses;
        for (auto& token : Text::words(line, " \t"))
            if (IPv4::isValid(token)) addresses.push_back(std::move(token));
        if (addresses.size() < 3) continue;
        routes.push_back({Uuid::random(), addresses[0], addresses[1], addresses[2]});
    }
    return routes;
}

CommandLine StaticRoute::setCommand(const std::string& service, const std::vector<StaticRoute>& routes) {
    CommandLine line{NetworkSetup::tool, "-setadditionalroutes", service};
    for (const auto& route : routes) {
        line.push_back(Text::trimmed(route.destination));
        line.push_back(route.normalizedMask().value_or(route.mask));
        line.push_back(Text::trimmed(route.gateway));
    }
    return line;
}

bool StaticRoute::sameRoutes(const std::vector<StaticRoute>& a, const std::vector<StaticRoute>& b) {
    // Destination and gateway as stored (extra spaces make a difference), the mask normalised when it can be.
    const auto key = [](const StaticRoute& r) {
        return std::tuple<const std::string&, std::string, const std::string&>(
            r.destination, r.normalizedMask().value_or(r.mask), r.gateway);
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](const StaticRoute& x, const StaticRoute& y) { return key(x) == key(y); });
}

void to_json(nlohmann::json& json, const StaticRoute& route) {
    json = nlohmann::json{{"id", route.id.string()},
                          {"destination", route.destination},
                          {"mask", route.mask},
                          {"gateway", route.gateway}};
}

void from_json(const nlohmann::json& json, StaticRoute& route) {
    // get<std::string>() throws on a missing key, a null or any other type: every key is required.
    const auto idText = json.at("id").get<std::string>();
    const auto id = Uuid::parse(idText);
    if (!id) throw nlohmann::json::type_error::create(302, "\"id\" is not a UUID: " + idText, &json);
    route = StaticRoute{*id, json.at("destination").get<std::string>(), json.at("mask").get<std::string>(),
                        json.at("gateway").get<std::string>()};
}
