#pragma once
// Reading the login greetings and prompts of console devices, and computing the answers: PJLink and
// Panasonic NTCONTROL greetings and command prefixes, the Sony ADCP challenge, Telnet login prompts.
// Pure functions; passwords are passed in and never kept.
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/TelnetLogin.h"

namespace ConsoleAuth {

enum class TelnetPrompt { user, password };

// A PJLink or NTCONTROL greeting.
struct Greeting {
    enum class Kind { pjlinkSecured, panasonicSecured, pjlinkOpen, pjlinkBadPassword, panasonicOpen };
    Kind kind = Kind::pjlinkOpen;
    std::string random;  // the challenge of the two secured kinds; empty for the others

    bool operator==(const Greeting&) const = default;
};

// Lower-case hex digests of the text's bytes.
std::string sha256Hex(std::string_view text);
std::string md5Hex(std::string_view text);

// sha256Hex of the trimmed challenge followed by the password; nothing for an empty challenge or "NOKEY".
std::optional<std::string> sonyADCPReply(std::string_view greeting, std::string_view password);
// Whether the text ends in a user-name or password prompt ("login:", "Password:", "Enter Password", ...),
// escape sequences and control bytes ignored.
std::optional<TelnetPrompt> telnetPrompt(std::string_view text);
// How a device's Telnet login is judged: these prompts and the refusal words incorrect, invalid, denied,
// failed and wrong (any case); a device that asks for the password again gets it again, a few times a
// connection; the first text shown after it logs in; one that shows no prompt 3.5 s after connecting
// (the first command's waits for a login and then for a prompt) needs no login.
TelnetLogin::Rules telnetLoginRules();
// "PJLINK 1 <random>", "PJLINK 0", "PJLINK ERRA", "NTCONTROL 1 <random>", "NTCONTROL 0"; pieces split at
// spaces only.
std::optional<Greeting> parseGreeting(std::string_view line);
// What goes in front of commands: md5(random + password) for PJLink, md5(user:password:random) + "00"
// for NTCONTROL, "00" for open NTCONTROL; nothing for open PJLink and a refused password.
std::optional<std::string> prefix(const Greeting& greeting, std::string_view user, std::string_view password);

}  // namespace ConsoleAuth
