// Feeds arbitrary datagrams to the ICMP echo reply reader, in both forms a socket hands them over. Besides
// a crash or a sanitizer report, a finding is a reply read from a datagram that cannot hold one, or a
// sender that is not where the form says it is.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "Scanner/ICMPEcho.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::span<const std::uint8_t> datagram(data, size);
    constexpr std::uint32_t socketSource = 0x0A000001;
    for (const auto source : {std::optional<std::uint32_t>(), std::optional<std::uint32_t>(socketSource)}) {
        const auto reply = ICMPEcho::parseReply(datagram, source);
        if (!reply) continue;
        const bool headerForm = size > 0 && (data[0] >> 4) == 4;
        const std::size_t header = headerForm ? std::size_t(data[0] & 0x0F) * 4 : 0;
        const bool fits = size >= header + 8 && (!headerForm || header >= 20);
        const auto senderRight = [&] {
            if (!headerForm) return source && reply->source == *source;
            return reply->source == (std::uint32_t(data[12]) << 24 | std::uint32_t(data[13]) << 16 |
                                     std::uint32_t(data[14]) << 8 | data[15]);
        };
        if (!fits || !senderRight() || data[header] != ICMPEcho::echoReplyType) {
            std::fprintf(stderr, "a reply read from %zu bytes that cannot hold one\n", size);
            std::abort();
        }
    }
    // What the sweep sends is never taken for a reply.
    const auto request = ICMPEcho::echoRequest(size > 1 ? std::uint16_t(data[0] << 8 | data[1]) : 1, 1);
    if (ICMPEcho::parseReply(request, socketSource)) std::abort();
    return 0;
}
