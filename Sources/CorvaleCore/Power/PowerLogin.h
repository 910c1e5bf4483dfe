#pragma once
// How a power controller's Telnet login is judged: its prompts, its refusal words, how often it is answered
// and its waits (no prompt 1.2 s after connecting: no login needed; none 1 s after the password: logged
// in). One password per connection: a controller that asks again after it has refused it.
#include <optional>
#include <string_view>

#include "Foundation/TelnetLogin.h"
#include "Power/PowerTraits.h"

namespace Power {

// User prompts answered on one connection before the password: a banner that asks twice is answered
// again, a controller that keeps asking is refusing. A WattBox that asks for the user again has refused.
int userPrompts(Brand brand);

// prompt() as the login judge reads it; the matrix switchers' logins read it too.
std::optional<TelnetLogin::Prompt> loginPrompt(std::string_view text);

TelnetLogin::Rules loginRules(Brand brand);

}  // namespace Power
