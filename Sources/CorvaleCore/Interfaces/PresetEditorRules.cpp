#include "Interfaces/PresetEditorRules.h"

#include "Foundation/IPv4.h"
#include "Foundation/Text.h"

namespace PresetEditorRules {

bool valid(Field field, std::string_view text) {
    switch (field) {
    case Field::ip: return IPv4::parse(text).has_value();
    case Field::subnet: return IPv4::normalizeMask(text).has_value();
    case Field::router: return text.empty() || IPv4::parse(text).has_value();
    }
    return false;
}

std::optional<std::string> maskHint(std::string_view subnet) {
    const auto normalized = IPv4::normalizeMask(subnet);
    if (!normalized) return std::nullopt;
    if (*normalized == Text::trimmed(subnet)) return "/" + Text::formatInt(IPv4::prefixLength(*normalized).value_or(0));
    return "= " + *normalized;
}

std::string dnsText(const std::vector<std::string>& dns) { return Text::joined(dns, ", "); }

std::string dnsPrompt(NetworkPreset::Mode mode) {
    return mode == NetworkPreset::Mode::dhcp ? "From DHCP" : "Optional, e.g. 8.8.8.8, 1.1.1.1";
}

std::string applyHelp(bool canApply, bool remote) {
    if (canApply) return "Apply this preset";
    return remote ? "The PC isn't answering" : "Create the VLAN first";
}

std::vector<Message> messages(const NetworkPreset& preset) {
    std::vector<Message> out;
    for (auto& text : preset.errors()) out.push_back({std::move(text), true});
    for (auto& text : preset.warnings()) out.push_back({std::move(text), false});
    return out;
}

std::string strandedDetail(int count, const std::vector<std::string>& presetNames) {
    return Text::formatInt(count) + (count == 1 ? " preset" : " presets") + " \u00B7 " + Text::joined(presetNames, ", ");
}

std::string strandedFooter(bool remoteTarget, const std::string& displayTarget) {
    return std::string("These belong to an interface name that isn't on this ") + (remoteTarget ? "PC" : "Mac") +
           " any more \u2014 usually because it was renamed. If \u201C" + displayTarget +
           "\u201D is that interface, move them here. Renames are followed automatically from now on.";
}

}  // namespace PresetEditorRules
