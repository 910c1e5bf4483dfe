// Feeds arbitrary bytes to what checks a relay's words: the strict Base64 reader, signature checking and
// the reading of a relay's public key. A crash, a sanitizer report, a Base64 text accepted in more than one
// form, or a signature accepted that is not the exact HMAC is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Foundation/Base64.h"
#include "Foundation/Crypto.h"
#include "Foundation/P256.h"
#include "Relay/WindowsRelayKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // One accepted text per byte string.
    if (const auto decoded = Base64::decode(bytes)) {
        if (Base64::encode(*decoded) != bytes) std::abort();
    }

    // The first line is the signature, the rest the signed text.
    static const WindowsRelay::Key key{std::string(32, '\x5A')};
    const auto newline = bytes.find('\n');
    const std::string_view signature = bytes.substr(0, newline == std::string_view::npos ? bytes.size() : newline);
    const std::string_view text = newline == std::string_view::npos ? std::string_view() : bytes.substr(newline + 1);
    if (WindowsRelay::verify(key, text, signature) && signature != WindowsRelay::sign(key, text)) std::abort();

    // A relay's public key: only the exact uncompressed encoding of a curve point may derive a key.
    static const auto mine = P256PrivateKey::fromScalar(std::string(31, '\0') + "\x07");
    if (mine) {
        const auto derived = WindowsRelay::deriveKey(*mine, bytes);
        if (derived && (size != P256PrivateKey::publicKeySize || data[0] != 0x04)) std::abort();
        if (derived && derived->bytes.size() != WindowsRelay::Key::size) std::abort();
    }
    return 0;
}
