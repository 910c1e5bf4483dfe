#include "Cameras/CameraPanel.h"

#include <cmath>

#include "Cameras/CameraControls.h"
#include "Cameras/ViscaPTZ.h"

namespace CameraPanel {

Tint presetTint(int preset, std::optional<int> lastPreset, const std::set<int>& stored) {
    if (lastPreset == preset) return Tint::red;
    if (stored.contains(preset)) return Tint::accent;
    return Tint::secondary;
}

std::string saveTitle(int preset) { return "Save current position as preset " + std::to_string(preset) + "?"; }

int storedPresetCount(std::optional<double> stored, int highest) {
    if (!stored || !std::isfinite(*stored) || std::trunc(*stored) != *stored || std::fabs(*stored) > 1e9)
        return CameraControls::defaultPresetCount;
    return CameraControls::presetCount(static_cast<int>(*stored), highest);
}

}  // namespace CameraPanel

namespace ViscaCamera::Panel {

const BrandTexts& texts(Brand brand) {
    static const BrandTexts birddog{
        "BirdDog", "BirdDog P / X / MAX series", "Enter the camera's IP address and connect.", "birddog", "", 23, 23};
    static const BrandTexts sony{
        "Sony", "Sony SRG, BRC and FR series",
        "Enter the camera's IP address and connect. VISCA over IP must be enabled on the camera (Sony: Network "
        "\u25B8 VISCA over IP).",
        "sonyptz",
        "Sony cameras turn tally off after 15 s unless it's sent again \u2014 Vantrel keeps it on while connected.",
        24, 23};
    return brand == Brand::sony ? sony : birddog;
}

std::string navigationTitle(Brand brand) { return std::string(texts(brand).word) + " PTZ"; }

std::string barTitle(Brand brand, const std::string& name) { return name.empty() ? navigationTitle(brand) : name; }

std::string barSubtitle(Brand brand, bool connected, const std::string& host) {
    if (connected) return host + " \u00B7 VISCA over IP";
    return std::string(texts(brand).series) + " \u00B7 VISCA over IP (UDP " + std::to_string(ViscaPTZ::port) + ")";
}

std::string recentKey(Brand brand) { return std::string(texts(brand).keyPrefix) + ".recent"; }
std::string presetCountKey(Brand brand) { return std::string(texts(brand).keyPrefix) + ".presetCount"; }

const std::vector<int>& presetChoices() {
    static const std::vector<int> choices{16, 32, 64};
    return choices;
}

}  // namespace ViscaCamera::Panel

namespace PanasonicPTZ::Panel {

std::string barSubtitle(bool connected, const std::string& host) { return connected ? host : std::string(series); }

const std::vector<int>& presetChoices() {
    static const std::vector<int> choices{16, 32, 64, 100};
    return choices;
}

std::string saveMessage(int preset, const State& state) {
    return state.storedPresets.contains(preset) ? std::string(replaceText) : std::string();
}

bool offersDelete(int preset, const State& state) { return state.storedPresets.contains(preset); }

}  // namespace PanasonicPTZ::Panel
