#include "Relay/WindowsRelayKeys.h"

#include "Foundation/Base64.h"
#include "Foundation/Text.h"

namespace WindowsRelay {

namespace {

constexpr std::size_t nonceBytes = 16;

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::optional<Key> agreedKey(const std::optional<std::string>& secret, std::string_view macPublic,
                             std::string_view relayPublic) {
    if (!secret) return std::nullopt;
    std::string salt(macPublic);
    salt.append(relayPublic);
    std::string bytes = Crypto::hkdfSha256(*secret, salt, info, Key::size);
    if (bytes.size() != Key::size) return std::nullopt;
    return Key{bytes};  // copied: g++ 12 misreads the move of a string of known length as an overread
}

}  // namespace

std::optional<Key> deriveKey(const P256PrivateKey& mine, std::string_view relayPublic) {
    return agreedKey(mine.sharedSecret(relayPublic), mine.publicKey(), relayPublic);
}

std::optional<Key> deriveRelayKey(const P256PrivateKey& relayKey, std::string_view macPublic) {
    return agreedKey(relayKey.sharedSecret(macPublic), macPublic, relayKey.publicKey());
}

std::string proof(const Key& key, std::string_view role, std::string_view code) {
    std::string message(proofLabel);
    message.append(role).append("|").append(code);
    return Crypto::hmacSha256(key.bytes, message);
}

std::string requestCanonical(std::string_view method, std::string_view path, std::string_view time,
                             std::string_view nonce, std::string_view body) {
    std::string out = upperAscii(method);
    out.append("\n").append(path).append("\n").append(time).append("\n").append(nonce).append("\n");
    out.append(hex(Crypto::sha256(body)));
    return out;
}

std::string responseCanonical(int status, std::string_view nonce, std::string_view body) {
    std::string out = Text::formatInt(status);
    out.append("\n").append(nonce).append("\n").append(hex(Crypto::sha256(body)));
    return out;
}

std::string sign(const Key& key, std::string_view text) { return Base64::encode(Crypto::hmacSha256(key.bytes, text)); }

bool verify(const Key& key, std::string_view text, std::string_view signature) {
    const auto decoded = Base64::decode(signature);
    if (!decoded) return false;
    const std::string expected = Crypto::hmacSha256(key.bytes, text);
    return !expected.empty() && Crypto::constantTimeEqual(*decoded, expected);
}

std::string randomNonce(const Crypto::RandomBytes& random) { return hex(random ? random(nonceBytes) : std::string()); }

std::string timeText(std::chrono::system_clock::time_point now) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    return Text::formatInt(seconds);
}

std::map<std::string, std::string> headers(const Key& key, std::string_view macId, std::string_view method,
                                           std::string_view path, std::string_view body,
                                           std::chrono::system_clock::time_point now, std::string_view nonce) {
    const std::string time = timeText(now);
    return {{std::string(headerMac), std::string(macId)},
            {std::string(headerTime), time},
            {std::string(headerNonce), std::string(nonce)},
            {std::string(headerSignature), sign(key, requestCanonical(method, path, time, nonce, body))}};
}

std::string hex(std::string_view bytes) { return Crypto::hex(bytes); }

}  // namespace WindowsRelay
