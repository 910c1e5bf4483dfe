#pragma once
// The two fixed labels of the relay protocol. The relay program on the PC uses these very bytes: changing
// either one breaks pairing and every signed request with relays already in the field.
#include <string_view>

namespace WindowsRelay {

// The shared info of the key derivation (HKDF), 18 ASCII bytes.
inline constexpr std::string_view info = "vantrel-relay-hkdf";
// Opens every pairing proof message, 9 ASCII bytes.
inline constexpr std::string_view proofLabel = "vtr-proof";

static_assert(info.size() == 18);
static_assert(proofLabel.size() == 9);

}  // namespace WindowsRelay
