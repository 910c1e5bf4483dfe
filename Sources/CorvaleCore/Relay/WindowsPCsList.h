#pragma once
// The rules of the "Windows PCs" settings tab: the rows of paired PCs and of relays found on the network,
// the typed address, the pairing code, where the Windows installers are and their download links.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Relay/RemotePC.h"
#include "Relay/WindowsRelay.h"

namespace WindowsPCsList {

// Grey is drawn faint (40 % opacity).
enum class Dot { grey, yellow, green, red };

struct Paired {
    RemotePC pc;  // adapters: the list the PC reported last, if any
    std::string host;
    std::optional<std::string> version;
};

struct PairedRow {
    Dot dot = Dot::grey;
    std::string name;
    std::string detail;                 // "<host> · <n> adapters · relay <version>", pieces that exist
    std::optional<std::string> problem; // an unreachable PC's message
    bool operator==(const PairedRow&) const = default;
};

struct Found {
    std::string host;
    WindowsRelay::Info info;
};

struct FoundRow {
    std::string host;
    std::string name;
    std::string detail;  // "<host> · <os>"
    std::int64_t port = 0;
    bool operator==(const FoundRow&) const = default;
};

// The PC to pair with; the sheet shows `name` in its title.
struct PairTarget {
    std::string host;
    std::int64_t port = WindowsRelay::httpPort;
    std::string name;
    bool operator==(const PairTarget&) const = default;
};

Dot dot(RemotePC::State state);
PairedRow pairedRow(const Paired& paired);
// The found relays that are not paired, recognised by relay id whatever address they answered from.
std::vector<FoundRow> unpaired(const std::vector<Found>& found, const std::vector<std::string>& pairedIds);
// What the found section says when it has no row.
std::string noneFound(bool searching);

// The typed "host" or "host:port": blanks around it removed, split at ":" with empty pieces dropped; the
// port is 52830 unless the second piece is a decimal integer. The host must be an IPv4 address (given on
// in its canonical form) or a host name made of letters, digits, "-" and "."; anything else would put
// more than a host into the relay's address ("10.0.0.7/24", "pc@other.host"). Nothing when no such host
// is left (an empty field, one made only of colons, or a refused host).
std::optional<PairTarget> typedTarget(std::string_view typed);
// Why something typed gives no PC to pair with; nothing for a blank field or a usable address.
std::optional<std::string> typedRefusal(std::string_view typed);

// The pairing code: how many of the typed characters are numbers (Unicode numeric characters, so the
// digits of other scripts count too).
std::size_t numericCount(std::string_view code);
// Pair is offered for exactly six numeric characters while no attempt runs.
bool canPair(std::string_view code, bool busy);

// Given the entry names of the candidate folders in order (the application's own first), the index of
// the first one that holds a "VantrelRelay…exe" installer.
std::optional<std::size_t> installerFolder(const std::vector<std::vector<std::string>>& candidates);
// The download link of the installer for "arm64" or "x64".
std::string download(std::string_view architecture);

// The title of the forget confirmation.
std::string forgetTitle(const std::optional<std::string>& name);

}  // namespace WindowsPCsList
