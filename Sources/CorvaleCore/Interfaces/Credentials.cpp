#include "Interfaces/Credentials.h"

#include <openssl/crypto.h>

namespace Keychain {

void wipeSecret(std::string& secret) {
    // Grow to the capacity first so that bytes left past the end by earlier edits are covered too.
    secret.resize(secret.capacity());
    OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

}  // namespace Keychain
