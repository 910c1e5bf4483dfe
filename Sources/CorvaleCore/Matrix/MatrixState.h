#pragma once
// What is known of the connected matrix switcher, and how each reply line changes it, in the reply
// language of its brand. Nothing here fails: a line that fits no rule, or whose numbers do not read,
// changes nothing.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Matrix/MatrixBrand.h"

namespace Matrix {

// The largest switcher of these brands has far fewer ports. A reply naming an input, an output or a count
// beyond this is not taken: every poll would otherwise send one query per output, and the panel would
// build lists that long.
inline constexpr std::int64_t maxPorts = 1024;

// The Extron name query whose answer is expected next: input 3 is {true, 3}, output 2 is {false, 2}.
struct PendingName {
    bool isInput = false;
    std::int64_t number = 0;
    bool operator==(const PendingName&) const = default;
};

struct State {
    std::int64_t inputs = 0;   // the highest input seen, or a count the switcher reported
    std::int64_t outputs = 0;  // the highest output seen, or a count the switcher reported
    std::map<std::int64_t, std::int64_t> routes;  // output → input; 0 is no input (Lightware)
    std::map<std::int64_t, std::string> inputNames;
    std::map<std::int64_t, std::string> outputNames;
    std::optional<bool> lightwareV1;  // true: "/V1/MEDIA/VIDEO/XP" paths; false: "/MEDIA/XP/VIDEO"
    std::optional<std::string> lastError;

    // Records a route, raising the counts to its numbers; counts only go up this way.
    void seen(std::int64_t output, std::int64_t input);
    bool operator==(const State&) const = default;
};

// Reads one received line (without its terminator; white space and an empty line are fine) into `state`.
// A line that carries an input, an output or a count above maxPorts changes nothing at all.
void apply(Brand brand, std::string_view line, State& state, std::optional<PendingName> pendingName);

// The integers in a text, in order: every maximal run of user-perceived characters whose first code point
// has a Unicode numeric type, read as decimal. A run that is not plain ASCII digits ("½3", Arabic-Indic
// digits) or does not fit 64 bits is dropped.
std::vector<std::int64_t> ints(std::string_view text);

}  // namespace Matrix
