#pragma once
// The authentication string of the OBS WebSocket 5 protocol.
#include <string>
#include <string_view>

namespace OBSAuth {

// Base64(SHA-256(Base64(SHA-256(password + salt)) + challenge)); salt and challenge are used as the
// server sent them. Always 44 characters.
std::string response(std::string_view password, std::string_view salt, std::string_view challenge);

}  // namespace OBSAuth
