#pragma once
// The rules of the two camera panels apart from their widgets: the brand's texts and keys, which controls
// show for the switches' reported values, the preset buttons' tints and the save confirmation's texts.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Cameras/PanasonicPTZ.h"
#include "Cameras/ViscaCameraBrand.h"

namespace CameraPanel {

// A switch whose value is not reported yet: power and tally show off, auto focus shows on.
inline bool powerShown(std::optional<bool> power) { return power.value_or(false); }
inline bool autoFocusShown(std::optional<bool> autoFocus) { return autoFocus.value_or(true); }
// The standby warning and the focus rocker show only once the camera has said so.
inline bool showsStandby(std::optional<bool> power) { return power == false; }
inline bool showsFocusRocker(std::optional<bool> autoFocus) { return autoFocus == false; }

inline constexpr std::string_view standbyText = "Camera is in standby \u2014 turn it on to move it.";
inline constexpr std::string_view padHelp = "Drag in the pad to move; release to stop. Distance from centre sets speed.";
inline constexpr std::string_view saveItem = "Save Current Position\u2026";
inline constexpr double initialMaxSpeed = 0.6;
inline constexpr double lowestMaxSpeed = 0.1;

enum class Tint { red, accent, secondary };
// Red for the preset recalled last, the accent for one the camera holds, else the secondary colour.
Tint presetTint(int preset, std::optional<int> lastPreset, const std::set<int>& stored = {});
// "Save current position as preset 12?"
std::string saveTitle(int preset);

// A preset count read from the user defaults: an integer within 1…highest, else the default.
int storedPresetCount(std::optional<double> stored, int highest);

}  // namespace CameraPanel

namespace ViscaCamera::Panel {

struct BrandTexts {
    std::string_view word;
    std::string_view series;
    std::string_view idleHint;
    std::string_view keyPrefix;
    std::string_view tallyHelp;
    int maxPan = 0;
    int maxTilt = 0;
};
const BrandTexts& texts(Brand brand);

inline constexpr std::string_view symbol = "video.badge.waveform";
inline constexpr std::string_view presetsHelp =
    "Click to recall \u00B7 right-click to save. VISCA can't report which presets are stored.";

// "BirdDog PTZ": the navigation title, and the bar's title while the camera's name is unknown.
std::string navigationTitle(Brand brand);
std::string barTitle(Brand brand, const std::string& name);
std::string barSubtitle(Brand brand, bool connected, const std::string& host);
std::string recentKey(Brand brand);
std::string presetCountKey(Brand brand);
const std::vector<int>& presetChoices();

}  // namespace ViscaCamera::Panel

namespace PanasonicPTZ::Panel {

inline constexpr std::string_view title = "Panasonic PTZ";
inline constexpr std::string_view symbol = "video.circle";
inline constexpr std::string_view series = "AW-UE / HE / UN series \u00B7 HTTP";
inline constexpr std::string_view idleText = "Enter the camera's IP address and connect.";
inline constexpr std::string_view loginText = "This camera requires a login.";
inline constexpr std::string_view recentKey = "ptz.recent";
inline constexpr std::string_view presetCountKey = "ptz.presetCount";
inline constexpr std::string_view presetsHelp =
    "Click to recall \u00B7 right-click to save or delete. Stored presets are filled in.";
inline constexpr std::string_view deleteItem = "Delete Preset";
inline constexpr std::string_view replaceText = "This replaces what's stored there.";

std::string barSubtitle(bool connected, const std::string& host);
const std::vector<int>& presetChoices();
// The save confirmation's message: a warning when the preset holds a position, else empty.
std::string saveMessage(int preset, const State& state);
// "Delete Preset" is offered for stored presets only.
bool offersDelete(int preset, const State& state);

}  // namespace PanasonicPTZ::Panel
