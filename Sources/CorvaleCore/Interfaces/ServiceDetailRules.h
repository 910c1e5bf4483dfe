#pragma once
// What the detail pane of one network service says about it: the header's icon and subtitle, the
// summaries of its folded sections, the rows of its current settings, and the hints that tell a crew
// what is wrong with the link or which service carries internet. Plain functions of the service as last
// read and of the few facts of the model they need, so every text is decided here and the pane only
// shows it.
#include <optional>
#include <string>
#include <vector>

#include "Interfaces/ServiceInfo.h"
#include "Interfaces/VLAN.h"

namespace ServiceDetailRules {

// The colours the pane's messages take.
enum class Tone { secondary, green, orange, red, yellow };

// The header's symbol: "tag" for a VLAN, "wifi", "lock.shield" (no device), "iphone", else a cable.
std::string icon(const ServiceInfo& info, bool isVLAN);
// "VLAN 20 on Ethernet · vlan0" for a VLAN (the parent's service name, or its device when no service has
// it); otherwise the hardware port and the device joined by " · ", each only when present.
std::string headerSubtitle(const ServiceInfo& info, const std::optional<VLANInfo>& vlan,
                           const std::optional<std::string>& parentServiceName);
// "None", "1 preset", "3 presets · Studio A active".
std::string presetsSummary(std::size_t count, const std::optional<std::string>& activePresetName);

// "255.255.255.0  (/24)" for a contiguous dotted mask, the text unchanged otherwise, "—" when absent.
std::string maskText(const std::optional<std::string>& mask);

struct SettingsRow {
    std::string label;
    std::string value;
    bool monospaced = false;
    bool operator==(const SettingsRow&) const = default;
};
// Configure, IP Address, Subnet Mask, Router, DNS Servers.
std::vector<SettingsRow> currentSettings(const ServiceInfo& info);
// "192.168.10.20/24 · Manual", the mode label alone, or empty without a configuration.
std::string settingsSummary(const ServiceInfo& info);

struct Hint {
    std::string text;
    std::string icon;
    Tone tone = Tone::secondary;
    bool operator==(const Hint&) const = default;
};
// A sentence about the link state, or none. `vlanParentName` is given for a VLAN service: the name of
// the service of its parent device, or that device.
std::optional<Hint> stateHint(const ServiceInfo& info, const std::optional<std::string>& vlanParentName);

struct InternetRow {
    std::string text;
    std::string icon;
    Tone tone = Tone::secondary;
    std::string buttonTitle;
    std::string target;  // the service that "Use … for Internet" puts first
    bool operator==(const InternetRow&) const = default;
};
// The warning that internet goes through this service while a connected Wi-Fi could carry it, or the
// offer to put a connected service with a router first; none when neither applies.
std::optional<InternetRow> internetRow(const ServiceInfo& info, const std::optional<std::string>& internetService,
                                       const std::vector<ServiceInfo>& services);
// The row that offers the scanner and the bridge check: a device with a live or waiting link.
bool showsScanRow(const ServiceInfo& info);

}  // namespace ServiceDetailRules
