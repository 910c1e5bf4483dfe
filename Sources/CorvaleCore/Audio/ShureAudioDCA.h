#pragma once
// The DCA901 ceiling array's own settings: pre-fader listen, mono and stereo automix with pan, and
// noise reduction, per channel. Its commands always write the channel with two digits.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ShureAudio::DCA {

// The eight lobes, then the outputs.
inline constexpr std::array<int, 8> lobes{1, 2, 3, 4, 5, 6, 7, 8};
inline constexpr int monoOut = 9;
inline constexpr int stereoL = 10;
inline constexpr int stereoR = 11;
inline constexpr int pflOut = 12;

// Sent once per connection, after the model has shown a DCA.
inline constexpr std::array<std::string_view, 8> queries{
    "< GET 0 PFL >",       "< GET 0 MONO_AM >",           "< GET 0 STEREO_AM >",     "< GET 0 STEREO_AM_PAN >",
    "< GET 0 NOISE_RED >", "< GET 0 NOISE_RED_STRENGTH >", "< GET LED_STATE_MUTED >", "< GET LED_STATE_UNMUTED >"};

// The model, upper-cased, begins with "DCA".
bool isDCA(std::string_view model);

// "< SET 01 PFL ON >", "< SET 01 MONO_AM OFF >", "< SET 01 STEREO_AM ON >", "< SET 01 NOISE_RED ON >"
std::string pfl(int channel, bool on);
std::string monoAM(int channel, bool on);
std::string stereoAM(int channel, bool on);
std::string noiseReduction(int channel, bool on);
// "< SET 03 STEREO_AM_PAN 140 >": the pan within −100…100, plus 100.
std::string pan(int channel, std::int64_t pan);
// "< SET 03 NOISE_RED_STRENGTH 52 >": within 0…100, an odd strength raised to the next even one.
std::string noiseStrength(int channel, std::int64_t strength);

// "Lobe 1" … "Lobe 8", "Mono automix", "Stereo automix L", "Stereo automix R", "PFL out", else "Channel n".
std::string label(int channel);

}  // namespace ShureAudio::DCA
