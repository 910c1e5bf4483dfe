#pragma once
// Bytes from the system's secure random source, for keys and nonces.
#include <cstddef>
#include <string>

namespace SecureRandom {

std::string bytes(std::size_t count);

}  // namespace SecureRandom
