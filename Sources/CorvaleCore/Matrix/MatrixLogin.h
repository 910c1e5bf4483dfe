#pragma once
// How a matrix switcher's text-console login is judged: the power controllers' prompts, the switchers'
// refusal words, and a few prompts answered per connection (a user and a password, twice), a prompt that
// ends what arrived outranking a refusal line beside it; its waits are the power controllers' (1.2 s after
// connecting, 1 s after the password).
#include "Foundation/TelnetLogin.h"

namespace Matrix {

TelnetLogin::Rules loginRules();

}  // namespace Matrix
