// Feeds arbitrary text to the capture-line parser, the port analysis and the findings; a crash, a sanitizer
// report or a broken invariant is a finding. Seeds: Tests/fixtures/BridgeCheck/*.txt.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "BridgeCheck/BridgeCheckExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const auto broken = exerciseCaptureText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!broken.empty()) {
        std::fprintf(stderr, "broken invariant: %s\n", broken.front().c_str());
        std::abort();
    }
    return 0;
}
