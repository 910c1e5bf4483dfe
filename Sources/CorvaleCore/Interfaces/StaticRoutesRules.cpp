#include "Interfaces/StaticRoutesRules.h"

#include <algorithm>
#include <set>

#include "Foundation/IPv4.h"

namespace StaticRoutesRules {

void Draft::loaded(const Routes& loaded) {
    if (!loadedFor || StaticRoute::sameRoutes(routes, *loadedFor)) routes = loaded;
    loadedFor = loaded;
}

bool Draft::changed(const Routes& saved) const { return loadedFor && !StaticRoute::sameRoutes(routes, saved); }

bool Draft::canSave(const Routes& saved, bool busy) const { return changed(saved) && errors().empty() && !busy; }

std::vector<std::string> Draft::errors() const {
    std::vector<std::string> all;
    for (const auto& route : routes)
        for (auto& message : route.errors()) all.push_back(std::move(message));
    return all;
}

std::string summary(const Routes& saved) {
    if (saved.empty()) return "None";
    std::string text;
    for (const auto& route : saved) {
        if (!text.empty()) text += ", ";
        text += route.summary();
    }
    return text;
}

namespace {

std::vector<std::string> distinctSorted(const std::vector<std::string>& messages) {
    const std::set<std::string> sorted(messages.begin(), messages.end());
    return {sorted.begin(), sorted.end()};
}

}  // namespace

std::vector<std::string> footerErrors(const Routes& draft) { return distinctSorted(Draft{draft, {}}.errors()); }

std::vector<std::string> footerWarnings(const Routes& draft) {
    std::vector<std::string> all;
    for (const auto& route : draft)
        for (auto& message : route.warnings()) all.push_back(std::move(message));
    return distinctSorted(all);
}

StaticRoute newRoute(const std::optional<CurrentConfig>& config, const Uuid& id) {
    StaticRoute route;
    route.id = id;
    route.mask = "255.255.255.0";
    if (config && config->router) route.gateway = *config->router;
    return route;
}

bool destinationFlagged(const std::string& text) { return !text.empty() && !IPv4::parse(text); }
bool maskFlagged(const std::string& text) { return !text.empty() && !IPv4::normalizeMask(text); }
bool gatewayFlagged(const std::string& text) { return !text.empty() && !IPv4::parse(text); }

}  // namespace StaticRoutesRules
