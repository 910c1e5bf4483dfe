// Feeds the login judge of each family an arbitrary transcript: chunks of text, the passing of time, answers
// to commands and hang-ups. A crash, a sanitizer report, more answers than the family's rules allow, an
// answer after the login was refused or logged out, a prompt search or a hold past the line limit, a wait
// left due after a tick, a login left undecided with nothing to wait for once connected or once a user name
// or password went out, commands let through while the login is not done, or a stream of shown text that depends on where
// the chunks were cut is a finding.
//
// The input: one byte picks the family; then events, each an opening byte (its value modulo 5 the kind:
// text, time, answer, hang-up, connection; the rest of it the milliseconds that pass before it, in steps of
// 25) and, for text, a length byte and that many bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Console/ConsoleAuth.h"
#include "Foundation/TelnetLogin.h"
#include "Foundation/TerminalStream.h"
#include "Foundation/TerminalText.h"
#include "Matrix/MatrixLogin.h"
#include "Power/PowerLogin.h"

namespace {

TelnetLogin::Rules rulesFor(std::uint8_t pick) {
    switch (pick % 4) {
    case 0: return Power::loginRules(Power::Brand::apc);
    case 1: return Power::loginRules(Power::Brand::cyberpower);
    case 2: return Matrix::loginRules();
    default: return ConsoleAuth::telnetLoginRules();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0) return 0;
    TelnetLogin login(rulesFor(data[0]));
    const TelnetLogin::Rules& rules = login.rules();
    TelnetLogin::Ms now{0};
    int users = 0, passwords = 0;
    bool connected = false;
    std::string all;
    std::string streamed;
    TerminalStream stream;

    const auto take = [&](const TelnetLogin::Step& step, bool mayAnswer) {
        if (step.answer == TelnetLogin::Answer::user) ++users;
        if (step.answer == TelnetLogin::Answer::password) ++passwords;
        if (step.answer != TelnetLogin::Answer::none && !mayAnswer) std::abort();
        if (users > rules.users || passwords > rules.passwords || users + passwords > rules.answers) std::abort();
        if (step.state != login.state()) std::abort();
        if (login.mayCommand() && !login.loggedIn()) std::abort();
        if (login.work().mostSearched > rules.lineLimit || login.held() > 2 * rules.lineLimit) std::abort();
        const bool undecided = login.state() == TelnetLogin::State::pending ||
                               login.state() == TelnetLogin::State::settling ||
                               (login.state() == TelnetLogin::State::loggedIn && !login.proven());
        if ((connected || login.credentialsSent()) && undecided && !login.nextDeadline()) std::abort();
    };
    const auto tickTo = [&](TelnetLogin::Ms at) {
        for (int round = 0; round < 16; ++round) {
            const auto due = login.nextDeadline();
            if (!due || *due > at) return;
            const bool finished = login.state() == TelnetLogin::State::refused || login.state() == TelnetLogin::State::loggedOut;
            take(login.tick(at), !finished);
        }
        // Every tick judges at least one wait; sixteen cannot all leave one due.
        if (const auto due = login.nextDeadline(); due && *due <= at) std::abort();
    };

    for (std::size_t i = 1; i < size;) {
        const std::uint8_t opening = data[i++];
        now += TelnetLogin::Ms(25 * (opening / 5));
        tickTo(now);
        const bool finished = login.state() == TelnetLogin::State::refused || login.state() == TelnetLogin::State::loggedOut;
        switch (opening % 5) {
        case 0: {
            const std::size_t length = i < size ? data[i++] : 0;
            const std::string_view text(reinterpret_cast<const char*>(data + i), std::min(length, size - i));
            i += text.size();
            all += text;
            stream.feed(text, streamed);
            take(login.received(text, now), !finished);
            break;
        }
        case 1: break;
        case 2: take(login.commandAnswered(now), false); break;
        case 3: take(login.closed(now), false); break;
        default:
            connected = true;
            take(login.connected(now), false);
            break;
        }
    }
    tickTo(now + TelnetLogin::Ms(60000));
    if (streamed != TerminalText::shown(all)) std::abort();
    return 0;
}
