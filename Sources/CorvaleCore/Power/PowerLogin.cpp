#include "Power/PowerLogin.h"

#include "Power/PowerReplies.h"

namespace Power {

int userPrompts(Brand brand) { return brand == Brand::wattbox ? 1 : 3; }

std::optional<TelnetLogin::Prompt> loginPrompt(std::string_view text) {
    const auto asked = prompt(text);
    if (!asked) return std::nullopt;
    return *asked == Prompt::user ? TelnetLogin::Prompt::user : TelnetLogin::Prompt::password;
}

TelnetLogin::Rules loginRules(Brand brand) {
    using namespace std::chrono_literals;
    TelnetLogin::Rules rules;
    rules.prompt = loginPrompt;
    rules.refusalWords = {"incorrect", "invalid", "denied", "failed"};
    rules.users = userPrompts(brand);
    rules.passwords = 1;
    rules.answers = rules.users + rules.passwords;
    rules.userAfterPasswordRefuses = true;
    rules.connectQuiet = 1200ms;
    rules.passwordQuiet = 1000ms;
    rules.loggedInWordsAfterUser = true;
    // A CyberPower is only sent the outlet actions the user asks for: its login stands once the quiet
    // second has passed.
    rules.pollsOnItsOwn = readsStatus(brand);
    return rules;
}

}  // namespace Power
