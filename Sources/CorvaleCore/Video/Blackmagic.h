#pragma once
// What the Videohub and HyperDeck text protocols share: how they write integers.
#include <optional>
#include <string_view>

namespace Blackmagic {

// An optional "+" or "-", then one or more decimal digits and nothing else, within the signed 64-bit range.
std::optional<long long> integer(std::string_view text);

}  // namespace Blackmagic
