#pragma once
// What a display's card shows and sends, as pure rules on its saved configuration and reported state.
#include <optional>
#include <string>
#include <vector>

#include "Displays/DisplayConfig.h"
#include "Displays/DisplayFrames.h"
#include "Displays/DisplaysState.h"

namespace DisplayCardRules {

inline constexpr int noInput = -1;  // the value of the "—" item
inline constexpr int firstDisplayID = 1, lastDisplayID = 25;

struct InputItem {
    std::string label;
    int value = noInput;
    bool operator==(const InputItem&) const = default;
};

// What "On" does: Wake-on-LAN to the saved MAC address, then the power-on frame (none for LG).
struct OnAction {
    std::optional<std::string> wakeMAC;
    Displays::Frame frame;
    bool operator==(const OnAction&) const = default;
};

// The saved name, else the host.
std::string title(const Displays::Config& config);
// Brand · host, and " · ID n" unless the ID is 1.
std::string subtitle(const Displays::Config& config);
// LG: "Status not reported"; others "—", "On" or "Standby".
std::string powerLabel(Displays::Brand brand, const Displays::State& state);
// "Sends Wake-on-LAN and the power command" with a saved MAC address, else "Sends the power command".
std::string onHelp(const Displays::Config& config);
OnAction onAction(const Displays::Config& config);
// "—" while no input is reported, "Code 1A" for a reported code the brand does not list, then the
// brand's inputs.
std::vector<InputItem> inputItems(Displays::Brand brand, const Displays::State& state);
int selectedInput(const Displays::State& state);
// The frame an input item sends; none for "—".
Displays::Frame inputFrame(const Displays::Config& config, int value);
// The reported volume in decimal, or "—".
std::string volumeText(const Displays::State& state);
// Where the slider stands: the dragged position while dragging, else the reported level (0 without one).
double sliderPosition(bool dragging, double dragged, const Displays::State& state);
// The level a drag ends on: the position with its fraction cut off.
int volumeLevel(double position);
// Whether the mute toggle shows on: what the display reports, or for a brand that cannot report it the
// mute last sent from the card (so the next click sends the other one).
bool muteShown(Displays::Brand brand, const Displays::State& state, std::optional<bool> lastSent);

}  // namespace DisplayCardRules
