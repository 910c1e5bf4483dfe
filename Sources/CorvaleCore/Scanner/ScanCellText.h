#pragma once
// The texts of the scan table's cells: address, ping, web, maker, MAC and control columns. Pure; the
// views draw them with the tone given.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Scanner/ControlMatch.h"
#include "Scanner/ScanPhase.h"
#include "Scanner/ScannedDevice.h"

namespace ScanCells {

// The semantic colour a text is drawn in.
enum class Tone { primary, secondary, orange, green, blue, red };

struct Text {
    std::string text;
    Tone tone = Tone::primary;
    bool operator==(const Text&) const = default;
};

// "12s ago", "5m ago", "3h ago": whole seconds from `then` to `now`, cut toward zero; up to 59 (and
// below 0) in seconds, up to 3599 in minutes, then hours. Both on the steady clock.
std::string ago(ScannedDevice::Steady then, ScannedDevice::Steady now);

// The ping cell: "offline · 3m ago" (orange, aged from lastSeenSteady to `now` on the steady clock) for an
// offline row, "no reply" (secondary) without a time, else "0.42 ms" below 1 ms and "13 ms" from there on.
Text ping(const ScannedDevice& device, ScannedDevice::Steady now);
// The offline ping cell's tooltip, with the time of day the view formats: "Answered ping before, not in
// the latest scan. Last seen 14:02."
std::string offlineTooltip(std::string_view timeOfDay);

// "https" for port 443, "http" for any other.
std::string webLabel(int port);
// The web cell without a port: "…" while the web check runs, "—" otherwise.
std::string webPlaceholder(const ScanPhase& phase);
// The page the web cell and the row menu open: "https://<ip>" for port 443, else "http://<ip>".
std::string webURL(const ScannedDevice& device);

// The maker cell: the maker (primary), "Unknown maker" (secondary) with a MAC, "—" (secondary) without.
Text maker(const ScannedDevice& device);
// The MAC cell: the MAC as held, or "—".
std::string mac(const ScannedDevice& device);

// The name before the first " (": "Samsung display (MDC)" → "Samsung display".
std::string shortProtocol(std::string_view name);
// Three or more matches on one port whose names start with the same word.
bool sameFamily(const std::vector<ControlMatch>& matches);
// "W command strings (3 models)" for one family, else the first match's short name; "" without matches.
std::string controlSummary(const std::vector<ControlMatch>& matches);
// The control cell without matches: "…" while the control check runs, "—" otherwise.
std::string controlPlaceholder(const ScanPhase& phase);
// The confidence badge's colour: possible secondary, likely blue, confirmed green.
Tone confidenceTone(ControlMatch::Confidence confidence);
// "+<n>" when two or more matches are not one family; nothing otherwise.
std::optional<std::string> moreBadge(const std::vector<ControlMatch>& matches);
// One line per match, "<protocol> — port <port> (<confidence>)", then one more line feed and
// "Right-click → Add to Command Console". Empty without matches.
std::string controlTooltip(const std::vector<ControlMatch>& matches);

}  // namespace ScanCells
