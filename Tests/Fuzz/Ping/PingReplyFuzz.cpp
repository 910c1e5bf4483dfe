// Feeds arbitrary output of the ping tool, with the exit statuses that matter, to both readers. Besides a
// crash or a sanitizer report, a finding is a reply time that is no finite, non-negative number, or a
// name that did not resolve read as anything else.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "Ping/Ping.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view output(reinterpret_cast<const char*>(data), size);
    for (const std::int32_t status : {0, 1, 2, 68}) {
        for (const auto& outcome : {Ping::parse(output, status), Ping::parseLinux(output, status)}) {
            if (outcome.isReply() && (!std::isfinite(outcome.ms) || outcome.ms < 0)) {
                std::fprintf(stderr, "reply time %f\n", outcome.ms);
                std::abort();
            }
            if (status == 68 && outcome.kind != PingOutcome::Kind::unresolved) std::abort();
        }
        // Linux's reader only adds its own words for a name that does not resolve.
        const auto mac = Ping::parse(output, status);
        const auto linux = Ping::parseLinux(output, status);
        if (!(linux == mac) && linux.kind != PingOutcome::Kind::unresolved) std::abort();
    }
    return 0;
}
