// Feeds arbitrary bytes to the Shure splitter, message parser, audio device model and the builders that
// read the model. Besides a crash or a sanitizer report, a finding is a broken promise that
// ShureAudioExercise checks: bodies that depend on how the bytes were cut, a reply that changes the
// device again when repeated, rows, presets or commands out of shape.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "Audio/ShureAudioExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto broken = exerciseShureAudio(text);
    if (!broken.empty()) {
        for (const auto& what : broken) std::fprintf(stderr, "broken: %s\n", what.c_str());
        std::abort();
    }
    return 0;
}
