// Feeds arbitrary datagrams to the ATEM readers: the header, the block splitter and a fresh switcher state,
// to which every block of the input is applied. Besides a crash, a sanitizer report or a hang, a
// finding is a broken invariant of ATEMExercise.h (a header for a size it does not state, blocks past the
// payload, a block that does not build again as it stood, a panel bank that does not exist).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Video/ATEMExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    ATEM::State state;
    const auto broken = exerciseATEM(data, size, state);
    if (!broken.empty()) {
        std::fprintf(stderr, "%s\n", broken.front().c_str());
        std::abort();
    }
    return 0;
}
