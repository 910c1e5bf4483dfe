// Feeds arbitrary bytes to every parser of tool output; a crash, a sanitizer report or a broken
// invariant is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Support/ParserExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const auto broken = exerciseParsers(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!broken.empty()) {
        std::fprintf(stderr, "broken invariant: %s\n", broken.front().c_str());
        std::abort();
    }
    return 0;
}
