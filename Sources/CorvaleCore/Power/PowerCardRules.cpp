#include "Power/PowerCardRules.h"

#include "Foundation/HostPort.h"
#include "Foundation/Text.h"

namespace PowerCardRules {

std::string title(Power::Brand brand, std::string_view model) {
    std::string out(toRaw(brand));
    if (!model.empty()) out += " " + std::string(model);
    return out;
}

std::string outletLabel(const Power::Outlet& outlet) {
    return outlet.name.empty() ? "Outlet " + Text::formatInt(outlet.number) : outlet.name;
}

Dot outletDot(const Power::Outlet& outlet) {
    if (!outlet.on) return Dot::unknown;
    return *outlet.on ? Dot::on : Dot::off;
}

bool onEnabled(const Power::Outlet& outlet) { return outlet.on != true; }

bool offEnabled(const Power::Outlet& outlet) { return outlet.on != false; }

bool showsReboot(Power::Brand brand) { return Power::canReboot(brand); }

bool offersHTTPS(Power::Brand brand) { return Power::isHTTP(brand); }

std::optional<std::string> note(Power::Brand brand) {
    if (Power::readsStatus(brand)) return std::nullopt;
    return std::string(toRaw(brand)) +
           " doesn't document its status output, so outlet states aren't shown \u2014 the buttons still work.";
}

std::optional<Confirmation> confirmation(Power::Action action, const Power::Outlet& outlet) {
    const std::string name = outlet.name.empty() ? "outlet " + Text::formatInt(outlet.number) : outlet.name;
    static constexpr std::string_view loses = "Whatever is plugged into this outlet will lose power";
    switch (action) {
    case Power::Action::on: return std::nullopt;
    case Power::Action::off: return Confirmation{"Turn off " + name + "?", std::string(loses) + ".", "Turn Off"};
    case Power::Action::reboot:
        return Confirmation{"Reboot " + name + "?", std::string(loses) + " briefly and restart.", "Reboot"};
    }
    return std::nullopt;
}

std::optional<std::string> draftHost(std::string_view text) { return HostPort::typedIPv4(text); }

}  // namespace PowerCardRules
