#include "Relay/RemoteInterfaceDetail.h"

#include "Foundation/Text.h"
#include "Relay/RemoteInterface.h"

namespace RemoteInterfaceDetail {

namespace {

constexpr const char* separator = " \u00B7 ";
constexpr const char* dash = "\u2014";

std::string orDash(const std::string& text) { return text.empty() ? dash : text; }

}  // namespace

std::string status(const WindowsRelay::Adapter& adapter) {
    if (!adapter.up) return "No link";
    const auto speed = adapter.speedMbps;
    if (speed >= 1000) return "Connected \u00B7 " + Text::formatInt(speed / 1000) + " Gb/s";
    if (speed >= 1) return "Connected \u00B7 " + Text::formatInt(speed) + " Mb/s";
    return "Connected";
}

std::string presetsSummary(std::size_t count) {
    if (count == 0) return "None";
    return Text::formatInt(static_cast<long long>(count)) + (count == 1 ? " preset" : " presets");
}

std::string settingsSummary(const WindowsRelay::Adapter& adapter) {
    const std::string mode = adapter.dhcp ? "DHCP" : "Manual";
    if (adapter.addresses.empty()) return mode;
    return adapter.addresses.front() + separator + mode;
}

std::vector<SettingRow> settingsRows(const WindowsRelay::Adapter& adapter) {
    std::vector<std::string> addresses;
    for (const auto& entry : adapter.addresses) addresses.push_back(entry.substr(0, entry.find('/')));
    return {
        {"Configure IPv4", adapter.dhcp ? "Using DHCP" : "Manually"},
        {"IP Address", orDash(Text::joined(addresses, ", "))},
        {"Subnet Mask", orDash(adapter.mask().value_or(""))},
        {"Router", orDash(adapter.gateway.value_or(""))},
        {"DNS Servers", orDash(Text::joined(adapter.dns, ", "))},
        {"MAC Address", orDash(adapter.mac)},
    };
}

NetworkPreset dhcpPreset(const std::string& key, const Uuid& id) {
    NetworkPreset preset;
    preset.id = id;
    preset.name = "DHCP";
    preset.service = key;
    preset.mode = NetworkPreset::Mode::dhcp;
    preset.subnet = "255.255.255.0";
    return preset;
}

View describe(const Input& input) {
    View view;
    const auto parsed = RemoteInterface::parse(input.key);
    const std::optional<std::string> pcName = input.pc ? std::optional(input.pc->name) : std::nullopt;

    view.heading = parsed ? parsed->adapter : input.key;
    view.title = parsed ? parsed->adapter + " \u2014 " + pcName.value_or("Windows") : input.key;
    std::vector<std::string> caption{"Windows"};
    if (pcName && !pcName->empty()) caption.push_back(*pcName);
    if (input.adapter && !input.adapter->description.empty()) caption.push_back(input.adapter->description);
    view.caption = Text::joined(caption, separator);

    const bool reachable = input.pc && input.pc->reachable();
    if (input.adapter) {
        view.dot = RemoteAdapterRow::color(*input.adapter, reachable);
        view.status = status(*input.adapter);
    }
    view.refreshShown = input.pc.has_value();
    view.hideIcon = input.hidden ? "eye.slash" : "eye";
    view.hideHelp = input.hidden ? "Hidden from the sidebar \u2014 click to show" : "Hide from the sidebar";

    if (input.pc && input.pc->state == RemotePC::State::unreachable)
        view.notices.push_back({Notice::Kind::unreachable, input.pc->message});
    if (input.adapter && input.adapter->carriesThisConnection)
        view.notices.push_back({Notice::Kind::carriesConnection,
                                "Vantrel reaches " + pcName.value_or("") +
                                    " through this adapter \u2014 a change that moves it to another network cuts the "
                                    "connection. A second VM adapter on Shared or Host-Only avoids that."});
    if (input.adapter) {
        const auto ip = input.adapter->ip();
        if (ip && ip->starts_with("169.254."))
            view.notices.push_back({Notice::Kind::selfAssigned, "No DHCP server answered, so Windows self-assigned " +
                                                                    *ip + ". Apply a manual preset for this network."});
    }

    view.strandedShown = parsed.has_value();
    if (parsed) view.strandedDisplayTarget = parsed->adapter;

    view.presetsSummary = presetsSummary(input.presetCount);
    if (input.presetCount == 0 && !input.presetsCollapsed)
        view.presetsHint = "No presets yet \u2014 click Add Preset to create one.";

    if (input.adapter) {
        view.settingsSummary = settingsSummary(*input.adapter);
        view.settingsRows = settingsRows(*input.adapter);
    } else if (input.pc) {
        view.settingsMessage = "Waiting for " + input.pc->name + "\u2026";
    } else {
        view.settingsMessage = "This PC isn't paired any more.";
    }

    view.canSaveCurrent = input.adapter.has_value();
    view.canSetDHCP = input.adapter.has_value() && !input.busy;
    return view;
}

}  // namespace RemoteInterfaceDetail
