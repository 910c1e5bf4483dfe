#pragma once
// P-256 (prime256v1) key agreement on OpenSSL's libcrypto. Public keys are written and read in the
// X9.63 uncompressed form only: 65 bytes, 0x04 then X then Y, big-endian.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Crypto.h"

struct evp_pkey_st;

class P256PrivateKey {
public:
    static constexpr std::size_t scalarSize = 32;
    static constexpr std::size_t publicKeySize = 65;

    // The key of a 32-byte big-endian scalar d with 1 <= d < n; nothing otherwise.
    static std::optional<P256PrivateKey> fromScalar(std::string_view scalar);
    // A fresh key from `random`, chosen so that its public key has a compact representation (its Y is the
    // smaller of Y and p - Y). Nothing only when the source keeps giving unusable bytes.
    static std::optional<P256PrivateKey> generate(const Crypto::RandomBytes& random);

    std::string publicKey() const;
    // Whether Y is the smaller of Y and p - Y.
    bool compactRepresentable() const;
    // The ECDH shared secret (the X coordinate, 32 bytes) with the peer's public key; nothing when the
    // bytes are no uncompressed point of the curve.
    std::optional<std::string> sharedSecret(std::string_view peerPublicKey) const;

    // Whether the bytes are an uncompressed point of the curve.
    static bool isValidPublicKey(std::string_view bytes);

private:
    P256PrivateKey(std::shared_ptr<evp_pkey_st> key, std::string publicKey);
    std::shared_ptr<evp_pkey_st> m_key;
    std::string m_publicKey;
};
