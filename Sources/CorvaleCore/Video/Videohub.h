#pragma once
// The Videohub router protocol (TCP 9990): text blocks of a header line ending in ":", body lines and a
// blank line; "ACK" or "NAK" answer each block written. Grouping lines into blocks, the router state
// they describe, and the command blocks a panel writes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Video/Blackmagic.h"

namespace Videohub {

inline constexpr std::uint16_t port = 9990;
// The largest router has 288 ports; indices past this range and larger counts are not taken.
inline constexpr long long maxPorts = 1024;
// A block whose blank line never comes is given up past this many bytes.
inline constexpr std::size_t maxBlock = 4 * 1024 * 1024;

enum class Lock : char { unlocked = 'U', owned = 'O', lockedByOther = 'L' };
std::optional<Lock> lockFrom(char c);

using Blackmagic::integer;

struct Block {
    std::string header;
    std::vector<std::string> lines;
    bool operator==(const Block&) const = default;
};

class Parser {
public:
    // Takes one received line (CRs at either end are dropped); a blank line ends the block.
    std::optional<Block> feed(std::string_view line);

private:
    std::optional<std::string> m_header;
    std::vector<std::string> m_lines;
    std::size_t m_size = 0;
};

struct State {
    std::string model;
    std::optional<std::string> present;
    long long inputCount = 0;
    long long outputCount = 0;
    std::map<long long, std::string> inputLabels;
    std::map<long long, std::string> outputLabels;
    std::map<long long, long long> routing;
    std::map<long long, Lock> locks;
    std::optional<std::string> lastReply;

    void apply(const std::string& header, const std::vector<std::string>& lines);
    void apply(const Block& block) { apply(block.header, block.lines); }

    // A port's label, or "Input 1"-style default (the number is the index plus one).
    std::string inputName(long long index) const;
    std::string outputName(long long index) const;
    // 0 up to the larger of the count and one past the highest labelled index.
    std::vector<long long> inputs() const;
    std::vector<long long> outputs() const;

    bool operator==(const State&) const = default;
};

// Command blocks, each ending in a blank line.
std::string route(long long output, long long input);
std::string lock(long long output, char c);
std::string labelInput(long long input, std::string_view name);
std::string labelOutput(long long output, std::string_view name);
inline constexpr std::string_view ping = "PING:\n\n";

}  // namespace Videohub
