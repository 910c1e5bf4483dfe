#pragma once
// "host" or "host:port" as typed for a device: split at ":" with empty pieces dropped; exactly two pieces
// whose second is a decimal number within 0…65535 give that port, anything else gives the default port.
// The host is the first piece (empty when there is none).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace HostPort {

struct Endpoint {
    std::string host;
    std::uint16_t port = 0;
    bool operator==(const Endpoint&) const = default;
};

Endpoint split(std::string_view text, std::uint16_t defaultPort);

// An address typed into a device tool's add bar: the text trimmed of blanks and tabs, when the first
// non-empty piece before a ":" is an IPv4 address ("10.0.0.5", " 10.0.0.5:5300 ", ":10.0.0.5"); nothing for
// a host name or anything else.
std::optional<std::string> typedIPv4(std::string_view text);

}  // namespace HostPort
