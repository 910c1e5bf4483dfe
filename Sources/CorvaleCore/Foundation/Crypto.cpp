#include "Foundation/Crypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <memory>

namespace Crypto {

namespace {

const unsigned char* data(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Mac = std::unique_ptr<EVP_MAC, Deleter<EVP_MAC, EVP_MAC_free>>;
using MacContext = std::unique_ptr<EVP_MAC_CTX, Deleter<EVP_MAC_CTX, EVP_MAC_CTX_free>>;
using Kdf = std::unique_ptr<EVP_KDF, Deleter<EVP_KDF, EVP_KDF_free>>;
using KdfContext = std::unique_ptr<EVP_KDF_CTX, Deleter<EVP_KDF_CTX, EVP_KDF_CTX_free>>;

// The longest output HKDF-SHA256 can give (255 blocks).
constexpr std::size_t hkdfMaxLength = 255 * 32;

}  // namespace

std::string sha256(std::string_view bytes) {
    std::string out(32, '\0');
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), reinterpret_cast<unsigned char*>(out.data()), &length, EVP_sha256(),
                   nullptr) != 1 ||
        length != out.size())
        return {};
    return out;
}

std::string hmacSha256(std::string_view key, std::string_view message) {
    const Mac mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    if (!mac) return {};
    const MacContext context(EVP_MAC_CTX_new(mac.get()));
    if (!context) return {};
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    // OpenSSL refuses a null key pointer even for an empty key.
    static const unsigned char emptyKey = 0;
    if (EVP_MAC_init(context.get(), key.empty() ? &emptyKey : data(key), key.size(), params) != 1) return {};
    if (EVP_MAC_update(context.get(), data(message), message.size()) != 1) return {};
    std::string out(32, '\0');
    std::size_t length = 0;
    if (EVP_MAC_final(context.get(), reinterpret_cast<unsigned char*>(out.data()), &length, out.size()) != 1 ||
        length != out.size())
        return {};
    return out;
}

std::string hkdfSha256(std::string_view secret, std::string_view salt, std::string_view info, std::size_t length) {
    if (length == 0 || length > hkdfMaxLength) return {};
    const Kdf kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    if (!kdf) return {};
    const KdfContext context(EVP_KDF_CTX_new(kdf.get()));
    if (!context) return {};
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<char*>(secret.data()), secret.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char*>(salt.data()), salt.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(info.data()), info.size()),
        OSSL_PARAM_construct_end()};
    std::string out(length, '\0');
    if (EVP_KDF_derive(context.get(), reinterpret_cast<unsigned char*>(out.data()), out.size(), params) != 1) return {};
    return out;
}

bool constantTimeEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

}  // namespace Crypto
