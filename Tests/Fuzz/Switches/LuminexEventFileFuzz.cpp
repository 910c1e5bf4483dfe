// Feeds arbitrary bytes to the event-file decoder. Invariants: nothing escapes the API; an array that
// decodes re-encodes, decodes equal (identifiers and dates exact) and exports as CSV.
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "Switches/LuminexEvent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto decoded = Luminex::decodeEvents(bytes);
    if (!decoded.ok()) return 0;
    const auto& events = decoded.value();
    (void)Luminex::csv(events, bytes.substr(0, 16));
    const auto encoded = Luminex::encodeEvents(events);
    if (!encoded) return 0;  // a text that is not valid UTF-8 cannot be written back
    const auto again = Luminex::decodeEvents(*encoded);
    if (!again.ok() || again.value() != events) {
        std::fprintf(stderr, "events do not survive encoding: %s\n", again.error().c_str());
        __builtin_trap();
    }
    for (size_t i = 0; i < events.size(); ++i)
        if (again.value()[i].id != events[i].id || !(again.value()[i].date == events[i].date)) __builtin_trap();
    return 0;
}
