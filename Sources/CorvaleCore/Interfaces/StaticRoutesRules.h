#pragma once
// The static routes section's draft: when a load may replace it, whether it holds an edit and may be
// saved, the header's summary, the footer's messages, and the row a new route starts as.
#include <optional>
#include <string>
#include <vector>

#include "Interfaces/Routing.h"
#include "Interfaces/ServiceInfo.h"

namespace StaticRoutesRules {

using Routes = std::vector<StaticRoute>;

// The section's held state: the draft being edited and the saved routes it last took into account
// (none until the first load arrives).
struct Draft {
    Routes routes;
    std::optional<Routes> loadedFor;

    // A load brought `loaded`: the draft takes it unless it holds edits made since the last load.
    void loaded(const Routes& loaded);
    // The draft differs from the saved routes ("Revert" and "Save Routes" show). Before the first load nothing counts as changed: an empty
    // draft must never be offered for saving over routes it has not seen.
    bool changed(const Routes& saved) const;
    bool canSave(const Routes& saved, bool busy) const;
    // Every route's errors in draft order, repeats kept.
    std::vector<std::string> errors() const;
};

// "None", or the saved routes' summaries joined by ", ".
std::string summary(const Routes& saved);
// The footer's messages: distinct errors sorted by text, then distinct warnings sorted by text.
std::vector<std::string> footerErrors(const Routes& draft);
std::vector<std::string> footerWarnings(const Routes& draft);
// "Add Route": empty destination, a /24 mask and the service's router as gateway.
StaticRoute newRoute(const std::optional<CurrentConfig>& config, const Uuid& id);
// The fields' outline: a text that is not empty and not valid.
bool destinationFlagged(const std::string& text);
bool maskFlagged(const std::string& text);
bool gatewayFlagged(const std::string& text);

inline constexpr const char* emptyText =
    "No static routes. Add one to reach a routed subnet (e.g. 10.20.0.0/16) through a gateway on this network.";
inline constexpr const char* note =
    "Saved with this interface by macOS and active whenever it's connected. The gateway must be on this interface's network.";

}  // namespace StaticRoutesRules
