#pragma once
// Reading what a display sends back. Each chunk of received bytes is read on its own: a reply split across
// two chunks is not joined, and whatever is incomplete at the end of a chunk is dropped. Checksums and the
// display ID of a reply are not checked. Refusals reach the state as `lastReply` texts.
#include <cstdint>
#include <vector>

#include "Displays/DisplaysBrand.h"
#include "Displays/DisplaysState.h"

namespace Displays {

// Updates `state` with every reply the chunk holds; fields no reply speaks of keep their values.
void apply(Brand brand, const std::vector<std::uint8_t>& bytes, State& state);

}  // namespace Displays
