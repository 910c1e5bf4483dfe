#pragma once
// One adapter of a paired Windows PC in the sidebar: the colour of its status dot and its one-line
// subtitle. The detail pane uses the same dot.
#include <optional>
#include <string>

#include "Relay/WindowsRelay.h"

namespace RemoteAdapterRow {

// Grey is drawn faint (40 % opacity).
enum class Dot { grey, orange, yellow, green };

// Grey when the PC is not reachable or the link is down, orange for a link-local (169.254.) address,
// yellow without an address, green otherwise.
Dot color(const WindowsRelay::Adapter& adapter, bool reachable);

// "No link" when the link is down; otherwise the address (when there is one) and the matching preset's
// name, or "DHCP" / "Manual", joined by " · ".
std::string subtitle(const WindowsRelay::Adapter& adapter, const std::optional<std::string>& activePreset);

}  // namespace RemoteAdapterRow
