#pragma once
// The client's picture of an ATEM switcher, built only from the command blocks the switcher sends, one
// block at a time in the order they arrive.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Video/ATEM.h"

namespace ATEM {

// One source of the switcher.
struct Input {
    std::uint16_t id = 0;
    std::string longName;
    std::string shortName;
    std::uint8_t internalPortType = 0;

    // Sources the program and preview buses offer: port types 0–4, 6 and 7.
    bool isBusSource() const { return internalPortType < 8 && internalPortType != 5; }
    bool operator==(const Input&) const = default;
};

struct State {
    // What the state keeps, far beyond any switcher (the largest have a few hundred sources, four M/Es and a
    // hundred macros): a device that announces more gets the rest ignored, so that what it says cannot
    // grow the state, or the panel that shows it, without end.
    static constexpr std::size_t inputLimit = 1024;
    static constexpr int mixEffectLimit = 8;
    static constexpr std::size_t macroLimit = 1024;

    std::string product;
    int mixEffects = 1;
    int auxes = 0;
    std::map<std::uint16_t, Input> inputs;
    std::map<int, std::uint16_t> program;     // M/E index (0-based) to source id
    std::map<int, std::uint16_t> preview;
    std::map<int, bool> fadeToBlack;          // fully black
    std::map<int, std::string> macros;        // macro index (0-based) to name
    std::optional<int> macroRunning;
    std::optional<std::uint16_t> recordingStatus;
    std::optional<std::uint16_t> streamingStatus;
    bool initComplete = false;                // the switcher has sent its whole initial state

    // Applies one block (its tag and the bytes after its 8-byte head). Unknown tags and bodies shorter
    // than the tag needs change nothing; nor do a new input or macro past its limit, or a bank past
    // mixEffectLimit (a larger bank count is taken as the limit).
    void apply(std::string_view tag, const Bytes& body);

    // The inputs the buses offer, ascending by id.
    std::vector<Input> busSources() const;
    bool isRecording() const { return recordingStatus && (*recordingStatus & 0x0001) != 0; }
    bool isStreaming() const { return streamingStatus && (*streamingStatus & 0x0004) != 0; }
    bool recordingSupported() const { return recordingStatus.has_value(); }
    bool streamingSupported() const { return streamingStatus.has_value(); }

    bool operator==(const State&) const = default;
};

}  // namespace ATEM
