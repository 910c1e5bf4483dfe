#pragma once
// What an LED processor's card and its two control pages show and send, as pure rules: the card title, the
// NovaStar brightness byte and note line, the preset buttons and the "Presets shown" choices, the Tessera
// brightness rounding, texts and picker entries, and the add bar's address check.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LEDWalls/Brompton.h"
#include "LEDWalls/LEDWallBrand.h"

namespace LEDWallCardRules {

// The add bar: the typed text trimmed of blanks and tabs, when its host part is an IPv4 address.
std::optional<std::string> draftHost(std::string_view text);

// A Tessera processor with a known name: "name · TYPE" and " · project" when there is one; otherwise the
// brand's name.
std::string title(LEDWall::Brand brand, const Brompton::State& state);

// The choices of the card's "Presets shown" menu.
inline constexpr std::array<int, 5> presetChoices{4, 8, 16, 26, 32};
// How many preset buttons the NovaStar page shows: the saved count, at least one.
std::int64_t presetButtons(std::int64_t presets);

// NovaStar brightness: the percentage as shown and sent ("50%"), and the byte sent, 0…255 (50 gives 128).
std::string levelText(double level);
long long levelByte(double level);

// The NovaStar note line; `acknowledged` is the time of the last acknowledgement, already formatted.
std::string note(const std::optional<std::string>& acknowledged);

// Tessera brightness: what a released slider writes (nits rounded to tens, halves away from zero), where the
// slider stands, and the text beside it ("800 nits", "—" while unknown).
std::int64_t nitsToWrite(double nits);
double sliderNits(const Brompton::State& state, double nits);
std::string brightnessText(const Brompton::State& state);

// The preset stepper: its label ("—" while unknown), its value (1 while unknown), and the number one step
// writes, kept to 1…128; nothing when the step would not move.
std::string presetLabel(const Brompton::State& state);
std::int64_t presetValue(const Brompton::State& state);
std::optional<std::int64_t> presetStep(const Brompton::State& state, int delta);
inline constexpr std::int64_t lowestPreset = 1;
inline constexpr std::int64_t highestPreset = 128;

// A picker entry: what is shown, and the value written when it is chosen.
struct Entry {
    std::string title;
    std::string value;
    bool operator==(const Entry&) const = default;
};

// "smpte-bars" shows as "Smpte Bars".
std::string patternTitle(std::string_view name);
std::vector<Entry> patternEntries();
std::string patternValue(const Brompton::State& state);  // "smpte-bars" while unknown
// "—" (the empty value) first while the input type is unknown, then DVI, HDMI and SDI.
std::vector<Entry> inputTypeEntries(const Brompton::State& state);
std::string inputTypeValue(const Brompton::State& state);
std::vector<Entry> inputNumberEntries();
std::string inputNumberValue(const Brompton::State& state);  // "1" while unknown
// The entry carrying `value`; nothing when none does (the picker then marks no entry).
std::optional<std::size_t> entryIndex(const std::vector<Entry>& entries, std::string_view value);

// The blackout confirmation of either page.
struct Confirmation {
    std::string title;
    std::string message;
    std::string button;
};
Confirmation blackoutConfirmation(LEDWall::Brand brand);

}  // namespace LEDWallCardRules
