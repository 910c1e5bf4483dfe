#pragma once
// The editor of a global preset and its member rows: which interfaces are listed, what the apply button
// reads and when it may be pressed, the ping-list picker's entries and button, and how checking or
// picking a row's preset changes the members.
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Interfaces/ServiceInfo.h"
#include "Library/GlobalPreset.h"
#include "Library/NetworkPreset.h"
#include "Relay/WindowsRelay.h"

namespace GlobalDetailRules {

// The pane's title: the name, or "Untitled".
std::string title(const GlobalPreset& global);

// The local services to list: enabled and not hidden, or changed by the global preset; connected first.
std::vector<ServiceInfo> localRows(const GlobalPreset& global, const std::vector<ServiceInfo>& services,
                                   const std::set<std::string>& hidden, const std::vector<NetworkPreset>& presets);
// The remote keys to list, in the given order: not hidden, or changed by the global preset.
std::vector<std::string> remoteRows(const GlobalPreset& global, const std::vector<std::string>& remoteKeys,
                                    const std::set<std::string>& hidden, const std::vector<NetworkPreset>& presets);

// What would stop an apply: the member presets' messages, with the internet service moved to the top.
std::vector<std::string> errors(const GlobalPreset& global, const std::vector<NetworkPreset>& presets,
                                const std::vector<std::string>& serviceOrder);
// "Apply", or "Apply to 3 Interfaces" from two members on.
std::string applyLabel(std::size_t memberCount);
bool applyEnabled(std::size_t memberCount, bool hasInternetService, bool hasErrors, bool busy);
bool showsProblems(std::size_t memberCount, bool hasErrors);

// "Stage  (3 devices)".
std::string pingListEntry(const std::string& name, std::size_t targets);
enum class PingButton { none, showInPingPanel, createDeviceList };
PingButton pingButton(bool pingGroupChosen, bool anyListExists);

// ---- Member rows ------------------------------------------------------------------------------------

// The interface's presets in library order.
std::vector<NetworkPreset> available(const std::string& key, const std::vector<NetworkPreset>& presets);
// The preset a newly checked row takes: the one in force now, else the first available; none means a
// new preset must be made.
std::optional<NetworkPreset> includeCandidate(const std::string& key, const std::optional<NetworkPreset>& active,
                                              const std::vector<NetworkPreset>& presets);
// The preset a row makes for its interface: named after the global preset ("Preset" for no name).
NetworkPreset newMemberPreset(const GlobalPreset& global, const std::string& key, const Uuid& id);
// The members after a row's choice: `chosen` none clears the interface, an identifier the library lacks
// clears it too.
GlobalPreset withMember(GlobalPreset global, const std::optional<Uuid>& chosen, const std::string& key,
                        const std::vector<NetworkPreset>& presets);
// "Name  —  summary" for the row's picker.
std::string pickerEntry(const NetworkPreset& preset);

enum class Badge { none, applied, invalid };
Badge badge(bool inForce, bool valid);
// The note under a member's editor shows when more than one global preset lists it.
bool sharedWithOthers(const Uuid& member, const std::vector<GlobalPreset>& globals);

// The status mark and subtitle of a Windows adapter's row; no adapter means the PC is not answering.
enum class RemoteMark { none, grey, orange, green, yellow };
RemoteMark remoteMark(const std::optional<WindowsRelay::Adapter>& adapter);
std::string remoteSubtitle(const std::optional<WindowsRelay::Adapter>& adapter);

}  // namespace GlobalDetailRules
