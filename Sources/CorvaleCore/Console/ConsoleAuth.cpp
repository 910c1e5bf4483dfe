#include "Console/ConsoleAuth.h"

#include <openssl/evp.h>

#include <array>
#include <vector>

#include "Foundation/TerminalText.h"
#include "Foundation/Text.h"

namespace ConsoleAuth {

namespace {

std::string digestHex(std::string_view text, const EVP_MD* md) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &length, md, nullptr);
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(digits[digest[i] >> 4]);
        out.push_back(digits[digest[i] & 0x0F]);
    }
    return out;
}

bool endsWithAny(std::string_view text, std::initializer_list<std::string_view> suffixes) {
    for (const auto suffix : suffixes)
        if (text.ends_with(suffix)) return true;
    return false;
}

}  // namespace

std::string sha256Hex(std::string_view text) { return digestHex(text, EVP_sha256()); }
std::string md5Hex(std::string_view text) { return digestHex(text, EVP_md5()); }

std::optional<std::string> sonyADCPReply(std::string_view greeting, std::string_view password) {
    const std::string challenge = Text::trimmedAll(greeting);
    if (challenge.empty() || challenge == "NOKEY") return std::nullopt;
    return sha256Hex(challenge + std::string(password));
}

std::optional<TelnetPrompt> telnetPrompt(std::string_view text) {
    // Only the end counts, and every chunk of a flood is asked: a window at the end is read when, trimmed,
    // it still holds more than the longest prompt word; only trailing blanks that fill it need the whole.
    constexpr std::size_t window = 256;
    constexpr std::size_t enough = 32;
    // Read as the terminal shows it: a prompt in colour, or padded with NULs, is still a prompt.
    std::string end;
    if (text.size() > window) end = Text::trimmedAll(TerminalText::shown(text.substr(text.size() - window)));
    if (end.size() < enough) end = Text::trimmedAll(TerminalText::shown(text));
    // The prompt words are ASCII, so lower-casing ASCII letters finds them as a full lower-casing would.
    end = Text::lowercased(end);
    if (end.ends_with("enter password")) return TelnetPrompt::password;
    if (!end.ends_with(':') && !end.ends_with('>')) return std::nullopt;
    if (endsWithAny(end, {"password:", "password>"})) return TelnetPrompt::password;
    if (endsWithAny(end, {"login:", "username:", "user name:", "user:", "user>"})) return TelnetPrompt::user;
    return std::nullopt;
}

TelnetLogin::Rules telnetLoginRules() {
    using namespace std::chrono_literals;
    TelnetLogin::Rules rules;
    rules.prompt = [](std::string_view text) -> std::optional<TelnetLogin::Prompt> {
        const auto asked = telnetPrompt(text);
        if (!asked) return std::nullopt;
        return *asked == TelnetPrompt::user ? TelnetLogin::Prompt::user : TelnetLogin::Prompt::password;
    };
    rules.refusalWords = {"incorrect", "invalid", "denied", "failed", "wrong"};
    rules.answers = 4;
    rules.users = 4;
    rules.passwords = 4;
    rules.userAfterPasswordRefuses = true;
    rules.shownTextLogsIn = true;
    rules.pollsOnItsOwn = false;
    // The first command waits up to two seconds for any login, then a second and a half for a prompt.
    rules.connectQuiet = 3500ms;
    return rules;
}

std::optional<Greeting> parseGreeting(std::string_view line) {
    const auto pieces = Text::words(Text::trimmedAll(line), " ");
    if (pieces.size() < 2) return std::nullopt;
    const std::string& second = pieces[1];
    const bool hasChallenge = pieces.size() >= 3;
    if (pieces[0] == "PJLINK") {
        if (second == "ERRA") return Greeting{Greeting::Kind::pjlinkBadPassword, {}};
        if (second == "1" && hasChallenge) return Greeting{Greeting::Kind::pjlinkSecured, pieces[2]};
        if (second == "0") return Greeting{Greeting::Kind::pjlinkOpen, {}};
        return std::nullopt;
    }
    if (pieces[0] == "NTCONTROL") {
        if (second == "1" && hasChallenge) return Greeting{Greeting::Kind::panasonicSecured, pieces[2]};
        if (second == "0") return Greeting{Greeting::Kind::panasonicOpen, {}};
    }
    return std::nullopt;
}

std::optional<std::string> prefix(const Greeting& greeting, std::string_view user, std::string_view password) {
    switch (greeting.kind) {
    case Greeting::Kind::pjlinkSecured: return md5Hex(greeting.random + std::string(password));
    case Greeting::Kind::panasonicSecured:
        return md5Hex(std::string(user) + ":" + std::string(password) + ":" + greeting.random) + "00";
    case Greeting::Kind::panasonicOpen: return std::string("00");
    case Greeting::Kind::pjlinkOpen:
    case Greeting::Kind::pjlinkBadPassword: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace ConsoleAuth
