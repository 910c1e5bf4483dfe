// Feeds arbitrary bytes to the sACN and Art-Net parsers and to the scene file decoder. A crash, a
// sanitizer report, a frame that does not survive its own packet or scenes that do not survive encoding
// are findings.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "DMX/DMXExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const auto broken = exerciseDMX(std::span<const std::uint8_t>(data, size));
    if (!broken.empty()) {
        std::fprintf(stderr, "broken invariant: %s\n", broken.front().c_str());
        std::abort();
    }
    return 0;
}
