#pragma once
// One level or mute block of a Tesira design: its instance tag, channel count, what it answers, its level
// range and the last known level and mute of each channel (channels count from 1).
#include <map>
#include <string>

namespace Tesira {

struct Block {
    // The range of a block whose server reports none (or none that is finite).
    static constexpr double defaultMinLevel = -100.0;
    static constexpr double defaultMaxLevel = 12.0;

    std::string alias;  // the instance tag; also the block's identity
    int channels = 0;
    bool hasLevel = false;
    bool hasMute = false;
    double minLevel = defaultMinLevel;  // dB
    double maxLevel = defaultMaxLevel;  // dB
    std::map<int, double> levels;       // dB per channel
    std::map<int, bool> mutes;
    bool operator==(const Block&) const = default;

    Block() = default;
    Block(std::string alias, int channels, bool hasLevel, bool hasMute)
        : alias(std::move(alias)), channels(channels), hasLevel(hasLevel), hasMute(hasMute) {}
};

}  // namespace Tesira
