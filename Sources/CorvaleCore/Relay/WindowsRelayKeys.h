#pragma once
// The relay protocol's keys and signatures: the key agreed at pairing, the pairing proofs, the canonical
// texts of requests and replies, signing and checking, the nonce and the request headers. Pure: the
// randomness comes in through a RandomBytes source and the time as a value.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Crypto.h"
#include "Foundation/P256.h"
#include "Relay/RelayLabels.h"

namespace WindowsRelay {

// The symmetric key shared with one paired PC (32 bytes when made by pairing; a stored key is used as
// it is read).
struct Key {
    static constexpr std::size_t size = 32;
    std::string bytes;
    bool operator==(const Key&) const = default;
};

inline constexpr std::string_view macRole = "mac";
inline constexpr std::string_view relayRole = "relay";

inline constexpr std::string_view headerMac = "X-VTR-Mac";
inline constexpr std::string_view headerTime = "X-VTR-Time";
inline constexpr std::string_view headerNonce = "X-VTR-Nonce";
inline constexpr std::string_view headerSignature = "X-VTR-Sig";

// What the user reads when the PC's public key is unusable.
inline constexpr std::string_view keyAgreementFailed = "The PC's public key isn't a valid P-256 key.";

// HKDF-SHA256 of the ECDH secret of `mine` and the relay's X9.63 public key, salted with this side's
// public key then the relay's bytes exactly as received, with `info` as shared info. Nothing when the
// relay's bytes are no uncompressed point of P-256.
std::optional<Key> deriveKey(const P256PrivateKey& mine, std::string_view relayPublic);
// The same key as the relay program derives it with its own private key: the salt still starts with the
// Mac's public key.
std::optional<Key> deriveRelayKey(const P256PrivateKey& relayKey, std::string_view macPublic);

// HMAC-SHA256 of proofLabel + role + "|" + code: 32 raw bytes.
std::string proof(const Key& key, std::string_view role, std::string_view code);

// METHOD (upper case), path, time, nonce and the hex SHA-256 of the body, joined by line feeds.
std::string requestCanonical(std::string_view method, std::string_view path, std::string_view time,
                             std::string_view nonce, std::string_view body);
// Status in decimal, the request's nonce and the hex SHA-256 of the reply body, joined by line feeds.
std::string responseCanonical(int status, std::string_view nonce, std::string_view body);

// Base64 (padded) of HMAC-SHA256 of the text.
std::string sign(const Key& key, std::string_view text);
// The signature decodes strictly as Base64 and equals the HMAC of the text, compared in constant time.
bool verify(const Key& key, std::string_view text, std::string_view signature);

// 16 random bytes as 32 lower-case hexadecimal digits.
std::string randomNonce(const Crypto::RandomBytes& random);
// Whole seconds since 1970-01-01 00:00 UTC, truncated toward zero, in decimal.
std::string timeText(std::chrono::system_clock::time_point now);

// The four headers of a signed request: X-VTR-Mac, X-VTR-Time, X-VTR-Nonce and X-VTR-Sig.
std::map<std::string, std::string> headers(const Key& key, std::string_view macId, std::string_view method,
                                           std::string_view path, std::string_view body,
                                           std::chrono::system_clock::time_point now, std::string_view nonce);

// Lower-case hexadecimal, two digits per byte.
std::string hex(std::string_view bytes);

}  // namespace WindowsRelay
