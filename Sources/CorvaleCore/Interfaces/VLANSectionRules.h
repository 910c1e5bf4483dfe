#pragma once
// The VLAN section of a service's pane: which face it shows (the VLANs on a port, or the VLAN the
// service is), its summaries, notes and footers, the delete confirmation's texts, and the re-tag row's
// state as the user types.
#include <optional>
#include <string>
#include <vector>

#include "Interfaces/VLAN.h"
#include "Interfaces/VLANEditorRules.h"

namespace VLANSectionRules {

using Support = VLANEditorRules::Support;

enum class Face { hidden, port, vlan };
Face face(bool serviceIsVLAN, Support support, std::size_t vlansOnPort);

// "None", or the tags in list order: "10, 20".
std::string portSummary(const std::vector<VLANInfo>& vlansOnPort);
bool addEnabled(Support support, bool busy);
// The note beside "Add VLAN…": why it is off, or nothing.
std::string addNote(Support support);
inline constexpr const char* portFooter =
    "Each VLAN becomes its own interface with its own presets. The switch port must be a trunk carrying the tags.";
// "Tag 20 · <status>", the VLAN's device standing in when no service carries its name.
std::string vlanRowDetail(const VLANInfo& vlan, const std::optional<std::string>& serviceShortStatus);

std::string vlanSummary(std::int64_t tag);
// "Ethernet (en0)", or the bare device when no service has it.
std::string parentPortLabel(const std::string& parentDevice, const std::optional<std::string>& parentService);
std::string vlanFooter(std::int64_t tag);

std::string deleteTitle(const VLANInfo& vlan);
std::string deleteMessage(const VLANInfo& vlan, std::size_t presetCount, bool deletePresets);
// The button that flips the presets choice; none when the VLAN has no presets.
std::optional<std::string> presetsChoiceTitle(std::size_t presetCount, bool deletePresets);

struct TagRow {
    bool dirty = false;
    std::optional<std::string> message;  // shown only while dirty
    bool canChange = false;
    bool operator==(const TagRow&) const = default;
};
// The re-tag row for `text` as typed.
TagRow tagRow(const VLANInfo& vlan, const std::string& text, const std::vector<VLANInfo>& vlans,
              const std::vector<std::string>& serviceNames, bool parentCapable, bool busy);

}  // namespace VLANSectionRules
