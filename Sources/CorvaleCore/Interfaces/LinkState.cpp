#include "Interfaces/LinkState.h"

#include <algorithm>
#include <array>
#include <utility>

#include "Foundation/Text.h"

namespace {

constexpr std::string_view halfDuplex = "half-duplex";

// Media prefixes in the order they are tested: "10gbase" must win over "10base".
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> speeds{{
    {"10gbase", "10 Gb/s"},
    {"5gbase", "5 Gb/s"},
    {"5000base", "5 Gb/s"},
    {"2500base", "2.5 Gb/s"},
    {"1000base", "1 Gb/s"},
    {"100base", "100 Mb/s"},
    {"10base", "10 Mb/s"},
}};

}  // namespace

IfconfigInfo IfconfigInfo::parse(std::string_view output) {
    IfconfigInfo info;
    if (output.empty() || Text::contains(output, "does not exist")) return info;
    info.present = true;
    for (const auto& rawLine : Text::lines(output)) {
        // Spaces and tabs only: a carriage return stays, so "status: active\r" is not an active link.
        const std::string line = Text::trimmed(rawLine);
        if (line.starts_with("status: ")) {
            info.linkActive = line == "status: active";
        } else if (line.starts_with("media: ")) {
            const auto open = line.find('(');
            const auto close = line.rfind(')');
            if (open != std::string::npos && close != std::string::npos && open < close)
                info.media = line.substr(open + 1, close - open - 1);
        } else if (line.starts_with("ether ")) {
            const auto words = Text::words(line, " ");
            info.mac = words.size() > 1 ? std::optional<std::string>(words[1]) : std::nullopt;
        } else if (line.starts_with("inet ")) {
            const auto words = Text::words(line, " ");
            if (words.size() > 1) info.addresses.push_back(words[1]);
        }
    }
    return info;
}

std::optional<std::string> IfconfigInfo::speedLabel(std::string_view decimalPoint) const {
    if (!media) return std::nullopt;
    const std::string lower = Text::lowercased(*media);
    for (const auto& [prefix, speed] : speeds) {
        if (!lower.starts_with(prefix)) continue;
        std::string label = Text::replacingAll(std::string(speed), ".", decimalPoint);
        if (Text::contains(lower, halfDuplex)) label += " \u00B7 half duplex";
        return label;
    }
    return media;
}

bool IfconfigInfo::isHalfDuplex() const {
    return media && Text::contains(Text::lowercased(*media), halfDuplex);
}

bool LinkState::isLinkLocal(std::string_view address) { return address.starts_with("169.254."); }

LinkState LinkState::evaluate(bool enabled, bool hasDevice, const std::optional<IfconfigInfo>& hardware,
                              const std::optional<std::string>& configuredIP) {
    if (!enabled) return {Kind::disabled, {}};
    if (hasDevice && hardware) {
        if (!hardware->present) return {Kind::adapterMissing, {}};
        if (hardware->linkActive == false) return {Kind::noLink, {}};  // an absent status is not "no link"
        const auto& addresses = hardware->addresses;
        if (addresses.empty()) return {Kind::noAddress, {}};
        const auto routable = std::find_if(addresses.begin(), addresses.end(),
                                           [](const std::string& a) { return !isLinkLocal(a); });
        if (routable != addresses.end()) return {Kind::connected, *routable};
        return {Kind::selfAssigned, addresses.front()};
    }
    if (!configuredIP) return {Kind::inactive, {}};
    if (isLinkLocal(*configuredIP)) return {Kind::selfAssigned, *configuredIP};
    return {Kind::connected, *configuredIP};
}

std::string LinkState::title() const {
    switch (kind) {
    case Kind::connected: return "Connected";
    case Kind::selfAssigned: return "Self-assigned IP \u00B7 no DHCP";
    case Kind::noAddress: return "Link up \u00B7 no IP address";
    case Kind::noLink: return "No cable / no link";
    case Kind::inactive: return "Not connected";
    case Kind::adapterMissing: return "Adapter not plugged in";
    case Kind::disabled: return "Disabled";
    }
    return {};
}

int LinkState::sortRank() const {
    switch (kind) {
    case Kind::connected: return 0;
    case Kind::selfAssigned: return 1;
    case Kind::noAddress: return 2;
    case Kind::noLink: return 3;
    case Kind::inactive: return 4;
    case Kind::adapterMissing: return 5;
    case Kind::disabled: return 6;
    }
    return 6;
}

bool LinkState::hasLink() const {
    return kind == Kind::connected || kind == Kind::selfAssigned || kind == Kind::noAddress;
}

bool LinkState::isConnected() const { return kind == Kind::connected; }
