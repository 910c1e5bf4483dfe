// Feeds arbitrary text from console devices to the readers of their greetings, challenges and login
// prompts, and computes the answers. Besides a crash or a sanitizer report, a finding is a secured greeting
// without its challenge, an answer that is not the digest it should be, or a prompt that depends on more
// than the end of what the device sent. How a login's refusal is read is the login judge's, fuzzed by
// TelnetLoginFuzz.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Console/ConsoleAuth.h"
#include "Foundation/Text.h"

namespace {

[[noreturn]] void broken(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s: \"%.*s\"\n", what, int(text.size()), text.data());
    std::abort();
}

bool hexDigest(const std::string& s, size_t digits) {
    if (s.size() != digits) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using Kind = ConsoleAuth::Greeting::Kind;

    if (const auto greeting = ConsoleAuth::parseGreeting(text)) {
        const bool secured = greeting->kind == Kind::pjlinkSecured || greeting->kind == Kind::panasonicSecured;
        if (secured == greeting->random.empty()) broken("a challenge where none belongs, or none where one does", text);
        if (greeting->random.find(' ') != std::string::npos) broken("a challenge holding a space", text);
        const auto prefix = ConsoleAuth::prefix(*greeting, "admin", "secret");
        switch (greeting->kind) {
        case Kind::pjlinkSecured:
            if (!prefix || !hexDigest(*prefix, 32)) broken("a PJLink answer that is no MD5 digest", text);
            break;
        case Kind::panasonicSecured:
            if (!prefix || prefix->size() != 34 || !hexDigest(prefix->substr(0, 32), 32) || !prefix->ends_with("00"))
                broken("an NTCONTROL answer that is no MD5 digest and \"00\"", text);
            break;
        case Kind::panasonicOpen:
            if (prefix != "00") broken("an open NTCONTROL prefix other than \"00\"", text);
            break;
        case Kind::pjlinkOpen:
        case Kind::pjlinkBadPassword:
            if (prefix) broken("a prefix without a challenge", text);
            break;
        }
    }

    const auto reply = ConsoleAuth::sonyADCPReply(text, "secret");
    const std::string challenge = Text::trimmedAll(text);
    if (reply.has_value() == (challenge.empty() || challenge == "NOKEY")) broken("an ADCP answer given or missing wrongly", text);
    if (reply && !hexDigest(*reply, 64)) broken("an ADCP answer that is no SHA-256 digest", text);

    // Only the end of what arrived decides; a long flood before it changes nothing.
    if (!Text::trimmedAll(text).empty()) {
        const std::string flooded = std::string(300, 'x') + "\n" + std::string(text);
        if (ConsoleAuth::telnetPrompt(flooded) != ConsoleAuth::telnetPrompt(text)) broken("a prompt that depends on more than the end", text);
    }
    return 0;
}
