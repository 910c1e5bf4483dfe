#include "Console/OBSAuth.h"

#include <openssl/evp.h>

#include <array>

namespace OBSAuth {

namespace {

std::string base64OfSha256(std::string_view text) {
    std::array<unsigned char, 32> digest{};
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr);
    std::array<unsigned char, 45> encoded{};  // 4 * ceil(32 / 3) characters and a NUL
    const int written = EVP_EncodeBlock(encoded.data(), digest.data(), static_cast<int>(length));
    return std::string(reinterpret_cast<const char*>(encoded.data()), static_cast<std::size_t>(written));
}

}  // namespace

std::string response(std::string_view password, std::string_view salt, std::string_view challenge) {
    const std::string secret = base64OfSha256(std::string(password) + std::string(salt));
    return base64OfSha256(secret + std::string(challenge));
}

}  // namespace OBSAuth
