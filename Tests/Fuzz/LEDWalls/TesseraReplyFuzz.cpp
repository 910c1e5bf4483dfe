// Feeds arbitrary bytes to the Tessera reply readers, folds every value into a processor state under each
// resource, and decodes the bytes as a saved LED wall list. A crash or a sanitizer report (a number that
// overflows its conversion, for one) is a finding, and so is a list that decodes but does not survive
// being written and read back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "LEDWalls/Brompton.h"
#include "LEDWalls/LEDWallConfig.h"
#include "LEDWalls/NovaStar.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)Brompton::error(bytes);
    (void)NovaStar::isAck(bytes);
    if (const auto value = Brompton::value(bytes)) {
        Brompton::State state;
        for (const auto path : allCases<Brompton::Path>()) state.apply(path, *value);
    }
    // The records that could be read write out and read back whole.
    if (const auto configs = LEDWall::decodeConfigs(bytes)) {
        const auto back = LEDWall::decodeConfigs(LEDWall::encodeConfigs(configs->items));
        if (!back || !back->whole() || back->items != configs->items) std::abort();
    }
    return 0;
}
