#include "Relay/RemoteInterface.h"

#include "Foundation/IPv4.h"
#include "Foundation/Text.h"

namespace RemoteInterface {

namespace {

constexpr const char* defaultMask = "255.255.255.0";

}  // namespace

std::string key(std::string_view relayId, std::string_view adapter) {
    std::string out(prefix);
    out.append(relayId).append(":").append(adapter);
    return out;
}

bool isRemote(std::string_view text) { return text.starts_with(prefix); }

std::optional<Key> parse(std::string_view text) {
    if (!isRemote(text)) return std::nullopt;
    const std::string_view rest = text.substr(prefix.size());
    const auto colon = rest.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    Key k{std::string(rest.substr(0, colon)), std::string(rest.substr(colon + 1))};
    if (k.relayId.empty() || k.adapter.empty()) return std::nullopt;
    return k;
}

WindowsRelay::Settings settings(const NetworkPreset& preset, bool force) {
    WindowsRelay::Settings s;
    s.force = force;
    if (preset.mode == NetworkPreset::Mode::dhcp) {
        s.dhcp = true;
        s.dns = preset.dns.empty() ? std::vector<std::string>{"dhcp"} : preset.dns;
        return s;
    }
    s.dhcp = false;
    s.ip = Text::trimmed(preset.ip);
    s.mask = IPv4::normalizeMask(preset.subnet).value_or(preset.subnet);
    s.gateway = Text::trimmed(preset.router);  // present even when empty: the relay reads that as none
    s.dns = preset.dns;
    return s;
}

bool matches(const NetworkPreset& preset, const WindowsRelay::Adapter& adapter) {
    const bool dnsMatch = preset.dns.empty() || preset.dns == adapter.dns;
    if (preset.mode == NetworkPreset::Mode::dhcp) return adapter.dhcp && dnsMatch;
    if (adapter.dhcp) return false;
    const auto ip = adapter.ip();
    if (!ip || *ip != Text::trimmed(preset.ip)) return false;
    if (adapter.mask() != IPv4::normalizeMask(preset.subnet)) return false;
    if (adapter.gateway.value_or("") != Text::trimmed(preset.router)) return false;
    return dnsMatch;
}

NetworkPreset preset(const WindowsRelay::Adapter& adapter, std::string service, std::string name) {
    NetworkPreset p;
    p.id = Uuid::random();
    p.name = std::move(name);
    p.service = std::move(service);
    if (adapter.dhcp) {
        // Only the mode is taken over: a DHCP preset names no servers of its own.
        p.mode = NetworkPreset::Mode::dhcp;
        p.subnet = defaultMask;
        return p;
    }
    p.mode = NetworkPreset::Mode::manual;
    p.ip = adapter.ip().value_or("");
    p.subnet = adapter.mask().value_or(defaultMask);
    p.router = adapter.gateway.value_or("");
    p.dns = adapter.dns;
    return p;
}

}  // namespace RemoteInterface
