// Feeds arbitrary bytes to the display reply reader of every brand, alone and after a known state. A
// crash, a sanitizer report, or a reply that changes what its brand cannot report is a finding.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Displays/DisplayReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    Displays::State known;
    known.power = true;
    known.input = 0x21;
    known.volume = 10;
    known.muted = false;
    for (const auto brand : allCases<Displays::Brand>()) {
        Displays::State fresh;
        Displays::apply(brand, bytes, fresh);
        Displays::State state = known;
        Displays::apply(brand, bytes, state);
        if (brand == Displays::Brand::lg) {
            // LG replies only ever touch the reply text.
            if (state.power != known.power || state.input != known.input || state.volume != known.volume ||
                state.muted != known.muted)
                std::abort();
        }
        // Byte-wide fields stay within a byte for the byte protocols.
        if (brand == Displays::Brand::samsung || brand == Displays::Brand::philips) {
            for (const auto& field : {fresh.input, fresh.volume})
                if (field && (*field < 0 || *field > 0xFF)) std::abort();
        }
        if (fresh.input && (*fresh.input < 0 || *fresh.input > 0xFFFF)) std::abort();
    }
    return 0;
}
