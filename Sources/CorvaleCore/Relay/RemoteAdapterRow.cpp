#include "Relay/RemoteAdapterRow.h"

#include <vector>

#include "Foundation/Text.h"

namespace RemoteAdapterRow {

Dot color(const WindowsRelay::Adapter& adapter, bool reachable) {
    if (!reachable || !adapter.up) return Dot::grey;
    const auto ip = adapter.ip();
    if (ip && ip->starts_with("169.254.")) return Dot::orange;
    if (!ip) return Dot::yellow;
    return Dot::green;
}

std::string subtitle(const WindowsRelay::Adapter& adapter, const std::optional<std::string>& activePreset) {
    if (!adapter.up) return "No link";
    std::vector<std::string> parts;
    if (const auto ip = adapter.ip()) parts.push_back(*ip);
    parts.push_back(activePreset ? *activePreset : adapter.dhcp ? "DHCP" : "Manual");
    return Text::joined(parts, " \u00B7 ");
}

}  // namespace RemoteAdapterRow
