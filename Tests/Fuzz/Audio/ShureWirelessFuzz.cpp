// Feeds arbitrary bytes to the Shure splitter, message parser, receiver model and network-settings
// reader. Besides a crash or a sanitizer report, a finding is a broken promise that ShureExercise checks:
// bodies that depend on how the bytes were cut, a buffer above its bound, a channel or setting out of range.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "Audio/ShureExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto broken = exerciseShure(text);
    if (!broken.empty()) {
        for (const auto& what : broken) std::fprintf(stderr, "broken: %s\n", what.c_str());
        std::abort();
    }
    return 0;
}
