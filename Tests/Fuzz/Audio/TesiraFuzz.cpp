// Feeds arbitrary bytes through the Tesira receive path (Telnet filter, line cutter, reply parser) and
// the field readers. Besides a crash or a sanitizer report, a finding is a broken promise that
// TesiraExercise checks: lines that depend on how the text was cut, a buffer above its bound, a reply or
// field that breaks its own rules.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "Audio/TesiraExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto broken = exerciseTesira(bytes);
    if (!broken.empty()) {
        for (const auto& what : broken) std::fprintf(stderr, "broken: %s\n", what.c_str());
        std::abort();
    }
    return 0;
}
