// Feeds arbitrary lines to the OSC line reader. A crash, a sanitizer report, or a message that is not
// made of whole 4-byte fields starting with its address is a finding.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Console/OSC.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto message = OSC::parse(line);
    if (!message) return 0;
    if (message->size() % 4 != 0 || message->size() < 8 || message->front() != '/') std::abort();
    return 0;
}
