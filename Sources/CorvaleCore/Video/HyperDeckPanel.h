#pragma once
// The HyperDeck panel's rules, apart from its widgets: header texts, the timecode, the status badge, the
// speed and clip texts, the media-slot rows and the commands the panel writes itself.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/LineStatus.h"
#include "Video/HyperDeck.h"

namespace HyperDeck::Panel {

inline constexpr std::string_view symbol = "play.rectangle";
inline constexpr std::string_view recentKey = "hyperdeck.recent";
inline constexpr std::string_view idleText = "Enter the HyperDeck's IP address and connect.";
inline constexpr std::string_view remoteOffText = "Remote control is off on the deck \u2014 commands will be refused.";
inline constexpr std::string_view clipHelp = "Click to cue, double-click to play";

std::string title(const State& state);
std::string subtitle(const LineStatus& status, const std::string& host, const State& state);
std::string timecode(const State& state);

struct Badge {
    std::string text;
    std::string color;  // "red", "green" or "secondary"
    bool operator==(const Badge&) const = default;
};
Badge badge(const State& state);
// "50%" while playing at another speed than 100; empty otherwise.
std::string speedText(const State& state);
// "Clip 3: Name" for the current clip when the list holds it; empty otherwise.
std::string clipText(const State& state);
// Whether a clip's row is the current one (drawn semibold).
bool isCurrent(const State& state, const Clip& clip);

struct SlotRow {
    std::string label;
    std::string value;
    bool operator==(const SlotRow&) const = default;
};
std::vector<SlotRow> slotRows(const State& state);

// The remote-off warning shows only once the deck has reported remote control off.
bool showsRemoteWarning(const State& state);
std::string previewTitle(const State& state);

// The commands the panel builds itself.
std::string loopCommand(bool on);
std::string singleClipCommand(bool on);
std::string playClip(long long clip);
inline constexpr std::string_view overrideRemote = "remote: override: true";
inline constexpr std::string_view refreshClips = "clips get";

}  // namespace HyperDeck::Panel
