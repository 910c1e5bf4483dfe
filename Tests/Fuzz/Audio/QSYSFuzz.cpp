// Feeds arbitrary bytes to the Q-SYS framer and reads every message with the reply readers, the way the
// client does. Besides a crash or a sanitizer report, a finding is a broken promise that QSYSExercise
// checks: messages that depend on how the bytes were cut, a buffer above its bound, a request that is not
// one framed message.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "Audio/QSYSExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto broken = exerciseQSYS(bytes);
    if (!broken.empty()) {
        for (const auto& what : broken) std::fprintf(stderr, "broken: %s\n", what.c_str());
        std::abort();
    }
    return 0;
}
