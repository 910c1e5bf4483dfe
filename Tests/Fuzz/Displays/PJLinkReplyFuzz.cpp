// Feeds arbitrary text to the PJLink reply parser, line by line, and applies every reply to a projector's
// state. A crash, a sanitizer report, an exception, or a reply that breaks the state's invariants is a
// finding.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Displays/PJLink.h"
#include "Displays/PJLinkState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    PJLink::State state;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (const auto reply = PJLink::parse(line)) {
            if (reply->cls < 0 || reply->cls > 9) std::abort();
            if (line.find('=') == std::string_view::npos) std::abort();
            state.apply(*reply);
            if (state.errors && state.errors->levels.size() != 6) std::abort();
            for (const auto& problem : state.errors ? state.errors->problems() : std::vector<PJLink::Errors::Problem>{})
                if (problem.level < 1 || problem.level > 9) std::abort();
        }
        (void)PJLink::lamps(line);
        (void)PJLink::inputName(line);
        start = end + 1;
    }
    return 0;
}
