#pragma once
// Hashes, message authentication and key derivation on OpenSSL's libcrypto. Byte strings are held in
// std::string. Randomness is never drawn here: callers hand in a RandomBytes source.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Crypto {

// Fills nothing itself: returns `count` bytes from a secure random source. The application passes the
// system's; tests pass fixed bytes.
using RandomBytes = std::function<std::string(std::size_t count)>;

// SHA-256 digest (32 bytes).
std::string sha256(std::string_view bytes);
// HMAC-SHA256 (32 bytes).
std::string hmacSha256(std::string_view key, std::string_view message);
// HKDF with SHA-256 (RFC 5869, extract then expand) to `length` bytes; empty when length is out of range.
std::string hkdfSha256(std::string_view secret, std::string_view salt, std::string_view info, std::size_t length);
// Equal length and equal bytes, in time that depends on the length only.
bool constantTimeEqual(std::string_view a, std::string_view b);
// Lower-case hexadecimal, two digits per byte, no separators.
std::string hex(std::string_view bytes);

}  // namespace Crypto
