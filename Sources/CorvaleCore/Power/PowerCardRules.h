#pragma once
// What a power controller's card shows, as pure rules: the title, the outlet tiles' labels, dots and
// buttons, the brand note, the confirmations of "Off" and "Reboot", and the add bar's address check.
#include <optional>
#include <string>
#include <string_view>

#include "Power/PowerTraits.h"

namespace PowerCardRules {

// The brand's name, and the model after a blank when one is known.
std::string title(Power::Brand brand, std::string_view model);
// The outlet's name, or "Outlet <n>" when it has none.
std::string outletLabel(const Power::Outlet& outlet);

enum class Dot { on, off, unknown };
Dot outletDot(const Power::Outlet& outlet);
// "On" is disabled while the outlet is known to be on, "Off" while it is known to be off.
bool onEnabled(const Power::Outlet& outlet);
bool offEnabled(const Power::Outlet& outlet);
bool showsReboot(Power::Brand brand);
bool offersHTTPS(Power::Brand brand);
// The note of a brand that reports no outlet states; nothing for the others.
std::optional<std::string> note(Power::Brand brand);

struct Confirmation {
    std::string title;
    std::string message;
    std::string button;  // the confirming, destructive one
};
// For `off` and `reboot`; nothing for `on`, which never asks.
std::optional<Confirmation> confirmation(Power::Action action, const Power::Outlet& outlet);

// The add bar: the typed text trimmed of blanks and tabs, when the part before any ":" is an IPv4
// address; nothing otherwise.
std::optional<std::string> draftHost(std::string_view text);

}  // namespace PowerCardRules
