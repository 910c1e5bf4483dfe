#pragma once
// The administrator user name and password of a privileged run, as typed or as saved in the keychain.
#include <string>

namespace Keychain {

// Overwrites the whole buffer of a secret, then empties it. Freed memory must not keep a password.
void wipeSecret(std::string& secret);

struct Credentials {
    std::string user;
    std::string password;

    // Every copy wipes its password when it goes away.
    ~Credentials() { wipeSecret(password); }

    bool operator==(const Credentials&) const = default;
};

}  // namespace Keychain
