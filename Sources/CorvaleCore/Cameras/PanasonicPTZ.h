#pragma once
// The request paths of a Panasonic AW camera's CGI interface (one GET per command), the camera's two-digit
// speed codes, the state queries, and State: the picture of one camera that apply() builds from replies.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace PanasonicPTZ {

// Seconds the client keeps between two requests to one camera.
inline constexpr double minGap = 0.04;

struct State {
    std::optional<bool> power;
    std::optional<bool> tally;
    std::optional<bool> autoFocus;
    std::optional<int> lastPreset;  // counted from 1
    std::set<int> storedPresets;    // counted from 1
    std::optional<std::string> lastError;

    // Takes one reply body; never fails, an unknown reply changes nothing but the error.
    void apply(std::string_view reply);
    bool operator==(const State&) const = default;
};

// A pan/tilt-head command: "/cgi-bin/aw_ptz?cmd=%23" + command + "&res=1".
std::string ptz(std::string_view command);
// A camera-control command: "/cgi-bin/aw_cam?cmd=" + command + "&res=1".
std::string cam(std::string_view command);

// The camera's speed scale: 1 full negative, 50 standstill, 99 full positive.
int speed(double value);

std::string panTilt(double pan, double tilt);
const std::string& stop();
std::string zoom(double value);
std::string focus(double value);
// Presets are counted from 1 here and from 0 by the camera; the caller keeps them within 1…100.
std::string recall(int preset);
std::string save(int preset);
std::string deletePreset(int preset);
std::string power(bool on);
std::string tally(bool on);
std::string autoFocus(bool on);
// The stored-preset flags of presets 40 × block + 1 … 40 × block + 40.
std::string presetEntries(int block);
// Power, tally, auto focus and the last recalled preset, in this order.
const std::vector<std::string>& queries();

}  // namespace PanasonicPTZ
