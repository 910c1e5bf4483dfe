// Feeds arbitrary text to every power-controller reply reader and to the login-prompt check. A crash, a
// sanitizer report, or an outlet the readers make up (a Synaccess outlet beyond the digits given, an
// outlet list longer than the lines) is a finding.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Power/PowerReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 1;
    for (const char c : text)
        if (c == '\n' || c == '\r') ++lines;
    if (Power::wattboxStatus(text).size() > size) std::abort();
    (void)Power::wattboxNames(text);
    (void)Power::wattboxModel(text);
    if (Power::apcStatus(text).size() > lines) std::abort();
    if (Power::ibootStatus(text).size() > lines) std::abort();
    (void)Power::panamaxStatus(text);
    if (Power::synaccessStatus(text).size() > size) std::abort();
    (void)Power::raritanRIDs(text);
    (void)Power::raritanState(text);
    (void)Power::raritanName(text);
    (void)Power::prompt(text);
    return 0;
}
