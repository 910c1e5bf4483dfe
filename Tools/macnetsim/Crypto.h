#pragma once
// The few cryptographic helpers the administrator account needs. The tools themselves never use them, so
// the crypto library is loaded only when a password is checked or set: a tool starts without it.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace Crypto {

using Digest = std::array<unsigned char, 32>;

// SHA-256 of the bytes; nothing when the crypto library cannot be loaded.
std::optional<Digest> sha256(std::string_view bytes);
// Fills the buffer from the system's random source; false when it gives too few bytes.
bool randomBytes(unsigned char* buffer, std::size_t size);
// Overwrites memory that held a secret, in a way the compiler keeps.
void cleanse(void* memory, std::size_t size);
// Compares in a time that does not depend on where the bytes differ.
bool equalInConstantTime(const void* a, const void* b, std::size_t size);

}  // namespace Crypto
