#pragma once
// The sweep's own reading of an address text: lenient where the system-wide IPv4::parse is strict.
#include <cstdint>
#include <optional>
#include <string_view>

namespace IPv4Parse {

// Pieces between dots: empty ones are dropped, and so are pieces that are not an unsigned decimal number
// fitting in 32 bits; exactly four numbers of at most 255 must remain ("a.1.2.3.4" reads as 1.2.3.4).
std::optional<std::uint32_t> value(std::string_view text);

}  // namespace IPv4Parse
