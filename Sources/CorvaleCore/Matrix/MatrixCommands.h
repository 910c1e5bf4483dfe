#pragma once
// The texts that go to a matrix switcher, each with whatever terminator its brand needs (Extron's
// commands end in their own "!", "." or ","): the client sends them byte for byte and adds nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Matrix/MatrixBrand.h"

namespace Matrix {

// Routes one input to one output. `lwV1` picks Lightware's V1 command tree; the other brands ignore it.
std::string route(Brand brand, std::int64_t input, std::int64_t output, bool lwV1);
// The queries for the whole routing state, in sending order. A Lightware switcher whose tree is not yet
// known is asked in the current tree.
std::vector<std::string> statusQueries(Brand brand, std::optional<bool> lwV1);
// Which input feeds one output: Kramer, and Lightware (always in the V1 tree); nothing for the others.
std::optional<std::string> perOutput(Brand brand, std::int64_t output);
// Extron's name queries: inputs 1…I, then outputs 1…O. Counts below 1 count as 1, so there are always at
// least two; counts above maxPorts count as maxPorts.
std::vector<std::string> extronNames(std::int64_t inputs, std::int64_t outputs);
// Preset recall and store, the number as given; nothing for the brands without presets.
std::optional<std::string> recallPreset(Brand brand, std::int64_t preset);
std::optional<std::string> savePreset(Brand brand, std::int64_t preset);

}  // namespace Matrix
