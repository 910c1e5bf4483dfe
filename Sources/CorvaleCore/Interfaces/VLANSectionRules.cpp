#include "Interfaces/VLANSectionRules.h"

#include "Foundation/Text.h"

namespace VLANSectionRules {

namespace {

std::string tagText(std::int64_t tag) { return Text::formatInt(static_cast<long long>(tag)); }

}  // namespace

Face face(bool serviceIsVLAN, Support support, std::size_t vlansOnPort) {
    if (serviceIsVLAN) return Face::vlan;
    if (support == Support::notApplicable && vlansOnPort == 0) return Face::hidden;
    return Face::port;
}

std::string portSummary(const std::vector<VLANInfo>& vlansOnPort) {
    if (vlansOnPort.empty()) return "None";
    std::vector<std::string> tags;
    for (const auto& vlan : vlansOnPort) tags.push_back(tagText(vlan.tag));
    return Text::joined(tags, ", ");
}

bool addEnabled(Support support, bool busy) { return support == Support::supported && !busy; }

std::string addNote(Support support) {
    switch (support) {
    case Support::unsupported: return "macOS reports this adapter can't carry VLANs.";
    case Support::adapterMissing: return "Plug in the adapter to add VLANs.";
    case Support::supported:
    case Support::notApplicable: break;
    }
    return {};
}

std::string vlanRowDetail(const VLANInfo& vlan, const std::optional<std::string>& serviceShortStatus) {
    return "Tag " + tagText(vlan.tag) + " \u00B7 " + serviceShortStatus.value_or(vlan.device);
}

std::string vlanSummary(std::int64_t tag) { return "Tag " + tagText(tag); }

std::string parentPortLabel(const std::string& parentDevice, const std::optional<std::string>& parentService) {
    return parentService ? *parentService + " (" + parentDevice + ")" : parentDevice;
}

std::string vlanFooter(std::int64_t tag) {
    return "Tagged 802.1Q traffic on the parent port. The switch port must be a trunk that carries tag " +
           tagText(tag) + ".";
}

std::string deleteTitle(const VLANInfo& vlan) { return "Delete VLAN \u201C" + vlan.name + "\u201D?"; }

std::string deleteMessage(const VLANInfo& vlan, std::size_t presetCount, bool deletePresets) {
    std::string text = "Removes tag " + tagText(vlan.tag) + " from this Mac's network settings.";
    if (presetCount == 0) return text;
    if (!deletePresets) return text + " Its presets will be kept.";
    return text + " Its " + tagText(static_cast<std::int64_t>(presetCount)) +
           (presetCount == 1 ? " preset" : " presets") + " will be deleted too.";
}

std::optional<std::string> presetsChoiceTitle(std::size_t presetCount, bool deletePresets) {
    if (presetCount == 0) return std::nullopt;
    return deletePresets ? "Keep its presets instead" : "Also delete its presets";
}

TagRow tagRow(const VLANInfo& vlan, const std::string& text, const std::vector<VLANInfo>& vlans,
              const std::vector<std::string>& serviceNames, bool parentCapable, bool busy) {
    TagRow row;
    row.dirty = Text::trimmed(text) != tagText(vlan.tag);
    if (!row.dirty) return row;
    const auto issues = VLAN::validateEdit(vlan, vlan.name, text, vlan.parentDevice, vlans, serviceNames);
    if (!issues.empty())
        row.message = issues.front();
    else if (!parentCapable)
        row.message = "Parent adapter unplugged";
    row.canChange = issues.empty() && parentCapable && !busy;
    return row;
}

}  // namespace VLANSectionRules
