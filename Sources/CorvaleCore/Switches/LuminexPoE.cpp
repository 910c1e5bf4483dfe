#include "Switches/LuminexPoE.h"

#include <algorithm>

#include "Foundation/Text.h"
#include "Switches/SwitchJSON.h"

namespace Luminex {

using SwitchJSON::member;

std::optional<double> PoEPort::watts() const {
    if (!powerMilliwatts) return std::nullopt;
    return static_cast<double>(*powerMilliwatts) / 1000.0;
}

bool PoEPort::sourcing() const { return indication && *indication == "sourcing"; }

std::optional<std::string> PoEPort::fault() const {
    if (!error || error->empty() || *error == "none") return std::nullopt;
    return poeErrorText(*error);
}

std::optional<PoE> poe(const Json& reply) {
    if (!reply.is_object()) return std::nullopt;
    PoE p;
    for (const Json* r : dicts(member(reply, "ports"))) {
        const auto id = integer(member(*r, "port_number"));
        if (!id) continue;
        PoEPort port;
        port.id = *id;
        port.enabled = boolean(member(*r, "enabled"));
        port.priority = str(member(*r, "priority"));
        port.indication = str(member(*r, "indication"));
        port.pdClass = str(member(*r, "pd_class"));
        port.powerMilliwatts = integer(member(*r, "power_output"));
        port.error = str(member(*r, "error"));
        port.mode = str(member(*r, "capable_mode"));
        p.ports.push_back(std::move(port));
    }
    p.capable = boolean(member(reply, "capable")).value_or(!p.ports.empty());
    p.totalMilliwatts = integer(member(reply, "total_power"));
    p.consumedMilliwatts = integer(member(reply, "consumed_power"));
    p.reservedMilliwatts = integer(member(reply, "reserved_power"));
    p.pseStatus = str(member(reply, "pse_status"));
    std::stable_sort(p.ports.begin(), p.ports.end(), [](const PoEPort& a, const PoEPort& b) { return a.id < b.id; });
    return p;
}

std::string poeErrorText(std::string_view code) {
    static const std::pair<std::string_view, const char*> texts[] = {
        {"ovlo", "over-voltage"},
        {"uvlo", "under-voltage"},
        {"mps_absent", "device stopped drawing power"},
        {"short", "short circuit"},
        {"overload", "overload"},
        {"power_denied", "power denied (budget)"},
        {"thermal_shutdown", "thermal shutdown"},
        {"startup_failure", "start-up failure"},
    };
    for (const auto& [key, text] : texts)
        if (key == code) return text;
    return Text::replacingAll(code, "_", " ");
}

}  // namespace Luminex
