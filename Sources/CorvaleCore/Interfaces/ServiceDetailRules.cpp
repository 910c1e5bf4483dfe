#include "Interfaces/ServiceDetailRules.h"

#include <bit>

#include "Foundation/IPv4.h"
#include "Foundation/Text.h"

namespace ServiceDetailRules {

namespace {

const std::string emDash = "\u2014";
const std::string dot = " \u00B7 ";

// The prefix length of a dotted mask whose one-bits come first (0.0.0.0 included), or none.
std::optional<int> contiguousPrefix(const std::string& mask) {
    const auto value = IPv4::parse(mask);
    if (!value || !IPv4::isContiguous(*value)) return std::nullopt;
    return std::popcount(*value);
}

bool isKind(const ServiceInfo& info, LinkState::Kind kind) { return info.state().kind == kind; }

}  // namespace

std::string icon(const ServiceInfo& info, bool isVLAN) {
    if (isVLAN) return "tag";
    if (Text::containsIgnoringCase(info.name, "wi-fi")) return "wifi";
    if (!info.device) return "lock.shield";
    if (Text::containsIgnoringCase(info.name, "iphone")) return "iphone";
    return "cable.connector.horizontal";
}

std::string headerSubtitle(const ServiceInfo& info, const std::optional<VLANInfo>& vlan,
                           const std::optional<std::string>& parentServiceName) {
    if (vlan)
        return "VLAN " + Text::formatInt(vlan->tag) + " on " + parentServiceName.value_or(vlan->parentDevice) + dot +
               vlan->device;
    std::vector<std::string> parts;
    if (info.hardwarePort) parts.push_back(*info.hardwarePort);
    if (info.device) parts.push_back(*info.device);
    return Text::joined(parts, dot);
}

std::string presetsSummary(std::size_t count, const std::optional<std::string>& activePresetName) {
    if (count == 0) return "None";
    std::string text = Text::formatInt(static_cast<long long>(count)) + (count == 1 ? " preset" : " presets");
    if (activePresetName) text += dot + *activePresetName + " active";
    return text;
}

std::string maskText(const std::optional<std::string>& mask) {
    if (!mask) return emDash;
    if (const auto prefix = contiguousPrefix(*mask)) return *mask + "  (/" + Text::formatInt(*prefix) + ")";
    return *mask;
}

std::vector<SettingsRow> currentSettings(const ServiceInfo& info) {
    const auto& config = info.config;
    const std::string configure = !info.enabled ? "Disabled" : config ? config->modeLabel() : emDash;
    const auto orDash = [](const std::optional<std::string>& text) { return text ? *text : emDash; };
    return {
        {"Configure", configure, false},
        {"IP Address", config ? orDash(config->ip) : emDash, true},
        {"Subnet Mask", maskText(config ? config->subnet : std::nullopt), true},
        {"Router", config ? orDash(config->router) : emDash, true},
        {"DNS Servers", config && !config->dns.empty() ? Text::joined(config->dns, ", ") : "Automatic", true},
    };
}

std::string settingsSummary(const ServiceInfo& info) {
    if (!info.config) return {};
    const CurrentConfig& config = *info.config;
    if (config.ip && config.subnet)
        if (const auto prefix = contiguousPrefix(*config.subnet))
            return *config.ip + "/" + Text::formatInt(*prefix) + dot + config.modeLabel();
    return config.modeLabel();
}

std::optional<Hint> stateHint(const ServiceInfo& info, const std::optional<std::string>& vlanParentName) {
    const LinkState state = info.state();
    switch (state.kind) {
    case LinkState::Kind::selfAssigned:
        return Hint{"Cable is connected but no DHCP server answered, so macOS self-assigned " + state.address +
                        ". Apply a manual preset for this network.",
                    "exclamationmark.triangle.fill", Tone::orange};
    case LinkState::Kind::adapterMissing:
        if (vlanParentName)
            return Hint{"This VLAN's parent adapter (" + *vlanParentName +
                            ") isn't plugged in. Presets can still be edited.",
                        "powerplug", Tone::secondary};
        return Hint{"This adapter isn't plugged in. Presets can still be edited and will apply when it's connected.",
                    "powerplug", Tone::secondary};
    case LinkState::Kind::noLink:
        return Hint{"Adapter is plugged in but there's no link \u2014 check the cable and that the device or switch "
                    "on the other end is powered.",
                    "cable.connector.slash", Tone::red};
    case LinkState::Kind::noAddress:
        return Hint{"Cable is connected but there's no IP address yet. If this network has no DHCP server, apply a "
                    "manual preset.",
                    "exclamationmark.circle.fill", Tone::yellow};
    case LinkState::Kind::connected:
    case LinkState::Kind::disabled:
    case LinkState::Kind::inactive:
        if (info.hardware && info.hardware->media &&
            Text::contains(Text::lowercasedUnicode(*info.hardware->media), "half-duplex"))
            return Hint{"Link negotiated half duplex \u2014 check the cable or switch port.",
                        "exclamationmark.triangle.fill", Tone::orange};
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<InternetRow> internetRow(const ServiceInfo& info, const std::optional<std::string>& internetService,
                                       const std::vector<ServiceInfo>& services) {
    const bool carries = internetService && *internetService == info.name;
    if (carries) {
        const ServiceInfo* wifi = nullptr;
        for (const auto& candidate : services) {
            if (candidate.hardwarePort == std::optional<std::string>("Wi-Fi") &&
                isKind(candidate, LinkState::Kind::connected) && candidate.config && candidate.config->router) {
                wifi = &candidate;
                break;
            }
        }
        if (!wifi || wifi->name == info.name) return std::nullopt;
        return InternetRow{"Internet is going through " + info.name + ". If this show network has no internet, put " +
                               wifi->name + " first.",
                           "exclamationmark.triangle.fill", Tone::orange, "Use " + wifi->name + " for Internet",
                           wifi->name};
    }
    if (info.config && info.config->router && isKind(info, LinkState::Kind::connected))
        return InternetRow{"Has a router (" + *info.config->router +
                               ") but isn't first in the service order, so it doesn't carry internet.",
                           "globe", Tone::secondary, "Use for Internet", info.name};
    return std::nullopt;
}

bool showsScanRow(const ServiceInfo& info) {
    if (!info.device) return false;
    const auto kind = info.state().kind;
    return kind == LinkState::Kind::selfAssigned || kind == LinkState::Kind::connected ||
           kind == LinkState::Kind::noAddress;
}

}  // namespace ServiceDetailRules
