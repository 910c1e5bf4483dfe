// Feeds arbitrary chunks to the Telnet negotiation filter. A crash, a sanitizer report, output longer
// than its input, a reply that is not a three-byte refusal, or a connection refusing one option past its
// limit is a finding.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Console/Telnet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::vector<std::uint8_t> chunk(data, data + size);
    const auto out = Telnet::filter(chunk);
    if (out.data.size() + out.replies.size() > chunk.size()) std::abort();
    if (out.replies.size() % 3 != 0) std::abort();
    for (std::size_t i = 0; i < out.replies.size(); i += 3) {
        if (out.replies[i] != Telnet::IAC) std::abort();
        if (out.replies[i + 1] != Telnet::DONT && out.replies[i + 1] != Telnet::WONT) std::abort();
    }
    // The same chunk arriving again and again on one connection.
    Telnet::Refusals refusals;
    std::array<int, 512> refused{};
    for (int round = 0; round < 4; ++round) {
        const auto again = Telnet::filter(chunk, refusals);
        for (std::size_t i = 0; i < again.replies.size(); i += 3) {
            const std::size_t kind = again.replies[i + 1] == Telnet::DONT ? 256 : 0;
            if (++refused[kind + again.replies[i + 2]] > Telnet::Refusals::limit) std::abort();
        }
    }
    return 0;
}
