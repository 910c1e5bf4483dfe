#include "Matrix/MatrixLogin.h"

#include "Power/PowerLogin.h"

namespace Matrix {

TelnetLogin::Rules loginRules() {
    using namespace std::chrono_literals;
    TelnetLogin::Rules rules;
    rules.prompt = Power::loginPrompt;
    rules.refusalWords = {"incorrect", "invalid", "denied"};
    rules.answers = 4;
    rules.users = 4;
    rules.passwords = 4;
    rules.userAfterPasswordRefuses = false;
    rules.promptOutranksRefusal = true;
    rules.connectQuiet = 1200ms;
    rules.passwordQuiet = 1000ms;
    return rules;
}

}  // namespace Matrix
