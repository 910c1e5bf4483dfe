#pragma once
// The Videohub panel's rules, apart from its widgets: the header texts, what fills the body, which
// outputs a search finds, the lock marks and menu entries, and when the refusal line shows.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/LineStatus.h"
#include "Video/Videohub.h"

namespace Videohub::Panel {

inline constexpr std::string_view symbol = "square.grid.3x3.middle.filled";
inline constexpr std::string_view recentKey = "videohub.recent";
inline constexpr std::string_view idleText = "Enter the router's IP address and connect.";
inline constexpr std::string_view refusedText = "The router refused the last request (NAK).";

std::string title(const State& state);
std::string subtitle(const LineStatus& status, const std::string& host, const State& state);
// Disconnect is offered while connected and while trying.
bool offersDisconnect(const LineStatus& status);

// The body: the router itself, or the placeholder for a status (with the idle sentence and symbol).
struct Body {
    bool router = false;
    LineStatus status;
    std::string idle;
    std::string icon;
    bool operator==(const Body&) const = default;
};
Body body(const LineStatus& status, const State& state);

// The outputs a search finds: by their own name or their routed source's name, ignoring letter case.
std::vector<long long> matchingOutputs(const State& state, const std::string& search);
// The second line of an output row: "← " and the source's name, or "← —" without a known route.
std::string sourceLine(const State& state, long long output);

struct LockMark {
    std::string color;  // "orange" or "red"; empty: no mark
    std::string help;
    bool operator==(const LockMark&) const = default;
};
LockMark lockMark(std::optional<Lock> lock);

// The one lock entry of an output's menu and the letter it writes.
struct LockEntry {
    std::string title;
    char letter = 'O';
    bool operator==(const LockEntry&) const = default;
};
LockEntry lockEntry(std::optional<Lock> lock);
std::optional<Lock> lockOf(const State& state, long long output);

bool showsRefusal(const State& state, std::optional<long long> selected);

}  // namespace Videohub::Panel
