// Feeds arbitrary datagrams to the PTP classifier and the senders table; a crash, a sanitizer report or a
// broken invariant is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "BridgeCheck/BridgeCheckExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const auto broken = exercisePTP(std::span<const std::uint8_t>(data, size));
    if (!broken.empty()) {
        std::fprintf(stderr, "broken invariant: %s\n", broken.front().c_str());
        std::abort();
    }
    return 0;
}
