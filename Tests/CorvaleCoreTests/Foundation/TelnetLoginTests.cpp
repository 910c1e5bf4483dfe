// The login judge against device transcripts: what a device sends and when, in; what the judge answers and
// how the login stands, with the times, out. The rows are the logins of power controllers, matrix
// switchers and console devices as they really answer them, the faults the three hand-written judges made,
// and the bound on what a device that floods without a line end costs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Console/ConsoleAuth.h"
#include "Foundation/TelnetLogin.h"
#include "Matrix/MatrixLogin.h"
#include "Power/PowerLogin.h"

using namespace std::string_literals;

namespace {

using Ms = TelnetLogin::Ms;
using State = TelnetLogin::State;

enum class Family { apc, iboot, wattbox, cyberpower, matrix, console };

TelnetLogin::Rules rulesOf(Family family) {
    switch (family) {
    case Family::apc: return Power::loginRules(Power::Brand::apc);
    case Family::iboot: return Power::loginRules(Power::Brand::iboot);
    case Family::wattbox: return Power::loginRules(Power::Brand::wattbox);
    case Family::cyberpower: return Power::loginRules(Power::Brand::cyberpower);
    case Family::matrix: return Matrix::loginRules();
    case Family::console: return ConsoleAuth::telnetLoginRules();
    }
    return {};
}

// What happens at a time: the connection comes up, text arrives, the caller reads an answer to a command,
// or the connection ends.
struct Event {
    enum class Kind { connect, text, answered, close };
    int at = 0;
    Kind kind = Kind::text;
    std::string bytes{};
};

Event connect(int at) { return {at, Event::Kind::connect}; }
Event text(int at, std::string bytes) { return {at, Event::Kind::text, std::move(bytes)}; }
Event answered(int at) { return {at, Event::Kind::answered}; }
Event hangUp(int at) { return {at, Event::Kind::close}; }
// The same bytes every `every` ms from `from` to `to`, both included.
std::vector<Event> repeated(int from, int to, int every, const std::string& bytes) {
    std::vector<Event> out;
    for (int at = from; at <= to; at += every) out.push_back(text(at, bytes));
    return out;
}
std::vector<Event> joined(std::vector<Event> a, const std::vector<Event>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::stable_sort(a.begin(), a.end(), [](const Event& x, const Event& y) { return x.at < y.at; });
    return a;
}

const char* nameOf(State state) {
    switch (state) {
    case State::pending: return "pending";
    case State::settling: return "settling";
    case State::loggedIn: return "loggedIn";
    case State::refused: return "refused";
    case State::loggedOut: return "loggedOut";
    }
    return "";
}

// Runs the events and the judge's own waits (as a caller's timer would) up to `until`, and writes down
// every answer, every change of state and the moment the login stands: "user@0 password@10 loggedIn@1010".
std::string transcript(TelnetLogin& login, const std::vector<Event>& events, int until) {
    std::string out;
    bool proven = false;
    const auto note = [&](const TelnetLogin::Step& step, Ms at) {
        const std::string when = "@" + std::to_string(at.count());
        if (step.answer != TelnetLogin::Answer::none)
            out += (step.answer == TelnetLogin::Answer::user ? " user" : " password") + when;
        if (step.changed) out += " " + std::string(nameOf(step.state)) + when;
        if (login.proven() && !proven) out += " proven" + when;
        proven = login.proven();
    };
    const auto runTo = [&](Ms at) {
        for (auto due = login.nextDeadline(); due && *due <= at; due = login.nextDeadline()) note(login.tick(*due), *due);
    };
    for (const Event& event : events) {
        const Ms at(event.at);
        runTo(at);
        switch (event.kind) {
        case Event::Kind::connect: note(login.connected(at), at); break;
        case Event::Kind::text: note(login.received(event.bytes, at), at); break;
        case Event::Kind::answered: note(login.commandAnswered(at), at); break;
        case Event::Kind::close: note(login.closed(at), at); break;
        }
    }
    runTo(Ms(until));
    return out.empty() ? out : out.substr(1);
}

struct Row {
    const char* name;
    Family family;
    std::vector<Event> events;
    std::string expected;
    int until = 10000;
};

const std::string lastLogin = "\r\nLast login:";
const std::string lastLoginRest = " Tue Mar  3 10:00:00 2026 from 10.0.0.9\r\n";

void check(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TelnetLogin login(rulesOf(row.family));
        EXPECT_EQ(transcript(login, row.events, row.until), row.expected);
    }
}

}  // namespace

TEST(TelnetLogin, PowerControllers) {
    check({
        {"no prompt: no login needed", Family::apc, {connect(0), text(10, "\r\nPower controller\r\napc>")},
         "loggedIn@1200 proven@1200"},
        {"user prompt in colour, then the controller's prompt", Family::apc,
         {connect(0), text(5, "\r\nPower controller\r\nUsername: \x1b[0m"), text(10, "Password: \x1b[0m"),
          text(20, "\r\nWelcome\r\napc>"), answered(30)},
         "user@5 password@10 loggedIn@20 proven@30"},
        {"password prompt padded with NULs: logged in a second after the password", Family::iboot,
         {connect(0), text(5, "Password: \0\0"s), text(10, "\r\nWelcome\r\niBoot-PDU>")},
         "password@5 loggedIn@1005"},
        {"refusal within the second", Family::apc,
         {connect(0), text(5, "Username: "), text(10, "Password: "), text(100, "\r\nAccess denied\r\nUsername: ")},
         "user@5 password@10 refused@100"},
        {"refusal words, no prompt", Family::iboot,
         {connect(0), text(5, "Password: "), text(100, "\r\nAccess denied\r\n")}, "password@5 refused@100"},
        {"refusal words without a line end, and a hang-up", Family::iboot,
         {connect(0), text(5, "Password: "), text(100, "\r\nAccess denied"), hangUp(110)},
         "password@5 settling@100 refused@110"},
        {"a refusal the controller takes back with an answer", Family::iboot,
         {connect(0), text(5, "Password: "), text(1200, "Invalid command\r\n"), text(1300, "\r\niBoot-PDU>"),
          answered(1300), hangUp(5000)},
         "password@5 loggedIn@1005 settling@1200 loggedIn@1300 proven@1300"},
        {"banner in pieces", Family::apc,
         {connect(0), text(5, "Username: "), text(10, "Password: "), text(20, lastLogin),
          text(170, lastLoginRest + "apc>")},
         "user@5 password@10 settling@20 loggedIn@170"},
        {"banner in pieces, password only", Family::iboot,
         {connect(0), text(5, "Password: "), text(20, lastLogin), text(170, lastLoginRest + "iBoot-PDU>")},
         "password@5 settling@20 pending@170 loggedIn@1005"},
        {"a banner with failed in it after a good login", Family::iboot,
         {connect(0), text(5, "Password: "),
          text(50, "\r\nLast failed login: Tue Mar  3 09:59:00 2026 from 10.0.0.9\r\n"
                   "There were 3 failed login attempts since the last successful login.\r\niBoot-PDU>")},
         "password@5 loggedIn@1005"},
        {"asks again and again", Family::apc,
         {connect(0), text(5, "Username: "), text(10, "Password: "), text(100, "\r\nUsername: ")},
         "user@5 password@10 settling@100 refused@600"},
        {"a banner that asks for the user twice", Family::apc,
         {connect(0), text(5, "Username: "), text(10, "\r\nUsername: "), text(15, "Password: "), text(20, "\r\napc>")},
         "user@5 user@10 password@15 loggedIn@20"},
        {"a controller that keeps asking for the user gets no password", Family::apc,
         {connect(0), text(5, "Username: "), text(10, "\r\nUsername: "), text(15, "\r\nUsername: "),
          text(20, "\r\nUsername: ")},
         "user@5 user@10 user@15 refused@20"},
        {"a WattBox that asks for the user again has refused", Family::wattbox,
         {connect(0), text(5, "Username: "), text(10, "\r\nUsername: ")}, "user@5 refused@10"},
        {"WattBox logged in by its words", Family::wattbox,
         {connect(0), text(5, "Username: "), text(10, "Password: "), text(20, "Successfully Logged In!\n")},
         "user@5 password@10 loggedIn@20"},
        // A re-asked password and then a keep-alive every 200 ms, a NUL or a Telnet NOP (nothing left once the
        // negotiation is taken out): neither shows anything, so the refusal is seen.
        {"keep-alive bytes after a re-asked password", Family::apc,
         joined({connect(0), text(5, "Username: "), text(10, "Password: "), text(100, "\r\nPassword: ")},
                joined(repeated(300, 3000, 400, "\0"s), repeated(500, 3000, 400, ""))),
         "user@5 password@10 settling@100 refused@600"},
        {"a prompt shown again and again is judged within the settle limit", Family::apc,
         joined({connect(0), text(5, "Username: "), text(10, "Password: ")}, repeated(100, 5000, 200, "\r\nPassword: ")),
         "user@5 password@10 settling@100 refused@2100"},
    });
}

// A refusal after a fail delay of 1.5 s, at a controller or a switcher that polls: in words and a new prompt,
// by a prompt alone, or in words and a hang-up. The login stood from the quiet second on, unproven, and is
// refused once what came has settled, or at the hang-up.
TEST(TelnetLogin, ALateRefusalAtADeviceThatIsPolled) {
    const struct {
        Family family;
        std::string words;
    } families[] = {{Family::apc, "Access denied"}, {Family::matrix, "Login incorrect"}};
    for (const auto& f : families) {
        SCOPED_TRACE(f.words);
        const std::vector<Event> login{connect(0), text(5, "Username: "), text(10, "Password: ")};
        check({
            {"in words, then a prompt", f.family, joined(login, {text(1500, "\r\n" + f.words + "\r\nUsername: ")}),
             "user@5 password@10 loggedIn@1010 settling@1500 refused@2000"},
            {"by a prompt alone", f.family, joined(login, {text(1500, "\r\n\r\nUsername: ")}),
             "user@5 password@10 loggedIn@1010 settling@1500 refused@2000"},
            {"in words, then a hang-up", f.family, joined(login, {text(1500, "\r\n" + f.words + "\r\n"), hangUp(1600)}),
             "user@5 password@10 loggedIn@1010 settling@1500 refused@1600"},
            // The text after the refusal line ends its settle, but the words still count at the hang-up.
            {"in words, more text, then a hang-up", f.family,
             joined(login, {text(1500, "\r\n" + f.words + "\r\n"), text(1550, "Closing the session\r\n"), hangUp(1600)}),
             "user@5 password@10 loggedIn@1010 settling@1500 loggedIn@1550 refused@1600"},
        });
    }
}

// Only a report of earlier logins is a banner: "last" elsewhere in a line takes nothing from its refusal
// words, nor do other refusal words on a report's line count for less. Words are judged once their line has
// ended or nothing more follows it: the first half of a report is no refusal yet.
TEST(TelnetLogin, OnlyReportsOfEarlierLoginsAreBanners) {
    const std::vector<Event> login{connect(0), text(5, "Username: "), text(10, "Password: ")};
    check({
        {"the last attempt before lockout", Family::apc,
         joined(login, {text(100, "\r\nLogin failed - last attempt before lockout\r\n")}), "user@5 password@10 refused@100"},
        {"the last attempt before lockout, and a hang-up", Family::apc,
         joined(login, {text(100, "\r\nLogin failed - last attempt before lockout"), hangUp(110)}),
         "user@5 password@10 settling@100 refused@110"},
        {"a report with a refusal beside it", Family::iboot,
         {connect(0), text(5, "Password: "), text(50, "\r\nLast failed login: Tue Mar  3 09:59:00 2026 - access denied\r\n")},
         "password@5 refused@50"},
        {"a report split across reads", Family::apc,
         joined(login, {text(100, "\r\nLast failed"), text(150, " login: Tue Mar  3 09:59:00 2026 from 10.0.0.9\r\napc>")}),
         "user@5 password@10 settling@100 loggedIn@150"},
        {"a refusal split across reads", Family::apc,
         joined(login, {text(100, "\r\nLogin failed"), text(150, " - last attempt before lockout\r\n")}),
         "user@5 password@10 settling@100 refused@150"},
    });
}

// Every answer gives the device a limit to go on with the login; one that stays silent, or talks of
// something else, is judged on what it said: refused when it turned the login down on this connection, given
// up (and connected again by the caller) when it only went quiet after a user name, logged in after a
// password. Nothing waits for ever.
TEST(TelnetLogin, ALoginTheDeviceLeavesIsJudgedOnWhatItSaid) {
    const std::vector<Event> retyped{connect(0), text(5, "Password: "), text(600, "\r\nLogin incorrect\r\nUsername: ")};
    check({
        {"quiet after a re-typed user name", Family::matrix, retyped,
         "password@5 settling@600 user@1100 pending@1100 refused@6100"},
        {"talk after a re-typed user name", Family::matrix, joined(retyped, {text(1500, "\r\nPlease wait\r\n")}),
         "password@5 settling@600 user@1100 pending@1100 refused@6100"},
        {"quiet after a user prompt that followed the password", Family::matrix,
         {connect(0), text(5, "Username: "), text(10, "Password: "), text(600, "\r\nUsername: ")},
         "user@5 password@10 settling@600 user@1100 pending@1100 refused@6100"},
        // The limit passes while a banner piece settles: it judges once the piece has.
        {"the limit passing while a banner piece settles", Family::matrix,
         joined(retyped, {text(6000, lastLogin), text(6200, lastLoginRest)}),
         "password@5 settling@600 user@1100 pending@1100 settling@6000 pending@6200 refused@6500"},
        {"quiet after a switcher's first user name", Family::matrix,
         {connect(0), text(5, "Welcome\r\n~01@VID 3>1 OK\r\nlogin: ")}, "user@5 loggedOut@5005"},
        {"quiet after a controller's first user name", Family::apc, {connect(0), text(5, "Username: ")},
         "user@5 loggedOut@5005"},
        {"quiet after a password at a device without a quiet time", Family::console,
         {connect(0), text(5, "login: "), text(10, "Password: ")}, "user@5 password@10 loggedIn@5010 proven@5010"},
    });
}

// The password's quiet time runs out while a banner piece is being judged: once the banner goes on, the
// login stands at once.
TEST(TelnetLogin, TheQuietTimeEndingWhileABannerSettles) {
    check({
        {"a switcher", Family::matrix, {connect(0), text(5, "Password: "), text(900, lastLogin), text(1100, lastLoginRest)},
         "password@5 settling@900 loggedIn@1100"},
        {"a controller", Family::apc,
         {connect(0), text(5, "Username: "), text(10, "Password: "), text(900, lastLogin), text(1100, lastLoginRest)},
         "user@5 password@10 settling@900 loggedIn@1100"},
        // Blanks past the 1,024 bytes of a line the judge holds leave nothing asked when the settle ends.
        {"a banner piece padded past what is held", Family::matrix,
         {connect(0), text(5, "Password: "), text(900, lastLogin), text(950, std::string(2048, ' '))},
         "password@5 settling@900 loggedIn@1400"},
    });
}

// A controller the client sends nothing on its own: its login stands once the quiet second has passed, so
// an idle session's log-out later is no refusal.
TEST(TelnetLogin, ACyberPowerLogsAnIdleSessionOut) {
    check({
        {"idle log-out after 3 s", Family::cyberpower,
         {connect(0), text(5, "Username: "), text(10, "Password: "), text(20, "\r\nCyberPower > "),
          text(3010, "\r\nUsername: ")},
         "user@5 password@10 loggedIn@20 proven@1010 settling@3010 loggedOut@3510"},
        {"a refusal within the second is still one", Family::cyberpower,
         {connect(0), text(5, "Username: "), text(10, "Password: "), text(600, "\r\nUsername: ")},
         "user@5 password@10 settling@600 refused@1100"},
        // One slow to check the password turns it down after the second: its words tell it from a log-out.
        {"a refusal in words after the second", Family::cyberpower,
         {connect(0), text(5, "Username: "), text(10, "Password: "), text(1500, "\r\nLogin incorrect\r\n\r\nUsername: ")},
         "user@5 password@10 loggedIn@1010 proven@1010 settling@1500 refused@2000"},
        {"refusal words on the prompt's own line", Family::cyberpower,
         {connect(0), text(5, "Username: "), text(10, "Password: "), text(1500, "\r\nAccess denied. Username: ")},
         "user@5 password@10 loggedIn@1010 proven@1010 settling@1500 refused@2000"},
        {"a log-out that says why is still a log-out", Family::cyberpower,
         {connect(0), text(5, "Username: "), text(10, "Password: "), text(20, "\r\nCyberPower > "),
          text(3010, "\r\nSession timed out.\r\nUsername: ")},
         "user@5 password@10 loggedIn@20 proven@1010 settling@3010 loggedOut@3510"},
        // One that polls would have its answers prove the login; until they do, the same text is a refusal.
        {"the same text at a controller that polls", Family::apc,
         {connect(0), text(5, "Username: "), text(10, "Password: "), text(20, "\r\napc>"), text(3010, "\r\nUsername: ")},
         "user@5 password@10 loggedIn@20 settling@3010 refused@3510"},
        // Its answers left no doubt: a prompt after them is its log-out, whatever stands beside it, and no
        // command is typed at it.
        {"after an answer, a polling controller's prompt is its log-out", Family::apc,
         {connect(0), text(5, "Username: "), text(10, "Password: "), text(20, "\r\napc>"), answered(40),
          text(3010, "\r\nUser Name : ")},
         "user@5 password@10 loggedIn@20 proven@40 settling@3010 loggedOut@3510"},
        {"after an answer, refusal words before the prompt do not make it a refusal", Family::iboot,
         {connect(0), text(5, "Password: "), text(1100, "\r\niBoot-PDU>"), answered(1100),
          text(3010, "\r\nInvalid command\r\nPassword: ")},
         "password@5 loggedIn@1005 proven@1100 settling@3010 loggedOut@3510"},
        {"a controller that never answers stands after the unproven limit", Family::apc,
         {connect(0), text(5, "Username: "), text(10, "Password: "), text(20, "\r\napc>"), text(10030, "\r\nUsername: ")},
         "user@5 password@10 loggedIn@20 proven@10020 settling@10030 loggedOut@10530", 12000},
    });
}

TEST(TelnetLogin, MatrixSwitchers) {
    check({
        {"no prompt: no login needed", Family::matrix, {connect(0)}, "loggedIn@1200 proven@1200"},
        {"a refusal word in a banner before any prompt", Family::matrix,
         {connect(0), text(10, "\r\nInvalid sessions are logged\r\n")}, "loggedIn@1200 proven@1200"},
        {"user prompt in colour", Family::matrix,
         {connect(0), text(5, "Username: \x1b[0m"), text(10, "Password: \x1b[0m"), text(20, "\r\nWelcome\r\n"),
          answered(1100)},
         "user@5 password@10 loggedIn@1010 proven@1100"},
        {"password prompt padded with NULs", Family::matrix, {connect(0), text(5, "Password: \0\0"s)},
         "password@5 loggedIn@1005"},
        {"after an answer, a prompt is the switcher's log-out", Family::matrix,
         {connect(0), text(5, "Username: "), text(10, "Password: "), answered(1100), text(4000, "\r\nUsername: ")},
         "user@5 password@10 loggedIn@1010 proven@1100 settling@4000 loggedOut@4500"},
        {"refusal within the second", Family::matrix,
         {connect(0), text(5, "Username: "), text(10, "Password: "), text(100, "\r\nLogin incorrect\r\n"), hangUp(100)},
         "user@5 password@10 refused@100"},
        {"refusal words, no prompt", Family::matrix,
         {connect(0), text(5, "Username: "), text(10, "Password: "), text(100, "\r\nAccess denied\r\n")},
         "user@5 password@10 refused@100"},
        {"banner in pieces", Family::matrix,
         {connect(0), text(5, "Username: "), text(10, "Password: "), text(20, lastLogin), text(170, lastLoginRest)},
         "user@5 password@10 settling@20 pending@170 loggedIn@1010"},
        // A route asked for meanwhile waits: commands go only while the state is loggedIn.
        {"banner piece after the login", Family::matrix,
         {connect(0), text(5, "Password: "), text(1200, lastLogin), text(1300, lastLoginRest), answered(1400)},
         "password@5 loggedIn@1005 settling@1200 loggedIn@1300 proven@1400"},
        {"asks again and again: two logins, and no more", Family::matrix,
         {connect(0), text(5, "Username: "), text(10, "Password: "), text(20, "\r\nLogin incorrect\r\nUsername: "),
          text(530, "Password: "), text(1040, "\r\nLogin incorrect\r\nUsername: ")},
         "user@5 password@10 settling@20 user@520 pending@520 settling@530 password@1030 pending@1030 settling@1040 "
         "refused@1540"},
        {"a second password prompt is answered again, with its own quiet second", Family::matrix,
         {connect(0), text(5, "Password: "), text(600, "\r\nLogin incorrect\r\nPassword: ")},
         "password@5 settling@600 password@1100 pending@1100 loggedIn@2100"},
        // The switcher asks again 400 ms after each password: the first password's quiet second must not log
        // in while the next is judged, and after four answers the login is refused.
        {"a password asked again 400 ms after each", Family::matrix,
         {connect(0), text(5, "Password: "), text(405, "\r\nPassword: "), text(1305, "\r\nPassword: "),
          text(2205, "\r\nPassword: "), text(3105, "\r\nPassword: ")},
         "password@5 settling@405 password@905 pending@905 settling@1305 password@1805 pending@1805 settling@2205 "
         "password@2705 pending@2705 settling@3105 refused@3605"},
        {"keep-alive bytes after a re-asked password", Family::matrix,
         joined({connect(0), text(5, "Password: "), text(100, "\r\nPassword: ")},
                joined(repeated(300, 3000, 400, "\0"s), repeated(500, 3000, 400, ""))),
         "password@5 settling@100 password@600 pending@600 loggedIn@1600"},
    });
}

TEST(TelnetLogin, ConsoleDevices) {
    check({
        {"prompts in colour and padded with NULs", Family::console,
         {connect(0), text(5, "login: \x1b[0m"), text(10, "Password: \0\0"s), text(20, "\r\nWelcome\r\n$ ")},
         "user@5 password@10 loggedIn@20 proven@20"},
        {"no prompt: no login needed", Family::console, {connect(0), text(5, "Welcome\r\n$ ")},
         "loggedIn@3500 proven@3500"},
        {"refusal within the second", Family::console,
         {connect(0), text(5, "login: "), text(10, "Password: "), text(20, "\r\nLogin incorrect\r\n")},
         "user@5 password@10 refused@20"},
        {"refusal after blank and colour-only text", Family::console,
         {connect(0), text(5, "login: "), text(10, "Password: "), text(20, "\r\n"), text(30, "\x1b[0m\x1b[K"),
          text(40, "Login incorrect\r\n")},
         "user@5 password@10 refused@40"},
        {"refusal words, no prompt", Family::console, {connect(0), text(5, "Password: "), text(20, "\r\nAccess denied\r\n")},
         "password@5 refused@20"},
        {"banner in pieces", Family::console,
         {connect(0), text(5, "login: "), text(10, "Password: "), text(20, lastLogin), text(30, lastLoginRest + "$ ")},
         "user@5 password@10 settling@20 loggedIn@30 proven@30"},
        {"a banner with failed in it after a good login", Family::console,
         {connect(0), text(5, "Password: "), text(20, "\r\nLast failed login: Tue Mar  3 09:59:00 2026 on pts/0\r\n")},
         "password@5 loggedIn@20 proven@20"},
        {"asks again once", Family::console,
         {connect(0), text(5, "Password: "), text(20, "\r\nPassword: "), text(600, "\r\nWelcome\r\n")},
         "password@5 settling@20 password@520 pending@520 loggedIn@600 proven@600"},
        {"keeps asking: four answers and no more", Family::console,
         {connect(0), text(5, "Password: "), text(10, "\r\nPassword: "), text(600, "\r\nPassword: "),
          text(1200, "\r\nPassword: "), text(1800, "\r\nPassword: ")},
         "password@5 settling@10 password@510 pending@510 settling@600 password@1100 pending@1100 settling@1200 "
         "password@1700 pending@1700 settling@1800 refused@2300"},
        {"asks for the user after the password", Family::console,
         {connect(0), text(5, "login: "), text(10, "Password: "), text(20, "\r\nlogin: ")},
         "user@5 password@10 settling@20 refused@520"},
        // Nothing shown after the password: taken once the answer limit has passed.
        {"keep-alive bytes after a re-asked password", Family::console,
         joined({connect(0), text(5, "Password: "), text(100, "\r\nPassword: ")}, repeated(300, 3000, 200, "\0"s)),
         "password@5 settling@100 password@600 pending@600 loggedIn@5600 proven@5600"},
    });
}

// A console device's refusal words, in any case, refuse the password they follow.
TEST(TelnetLogin, EachConsoleRefusalWordRefuses) {
    for (const char* line : {"Login incorrect", "ACCESS DENIED", "Authentication FAILED", "wrong password", "Invalid user"}) {
        SCOPED_TRACE(line);
        TelnetLogin login(rulesOf(Family::console));
        const std::string words = line;
        EXPECT_EQ(transcript(login, {connect(0), text(5, "Password: "), text(20, "\r\n" + words + "\r\n")}, 10000),
                  "password@5 refused@20");
        EXPECT_EQ(login.refusal(), words);
    }
}

// A device that floods without a line end after its login: each chunk is read once, and the prompt search
// and what is held stay within the line limit, however big the chunks and the flood.
TEST(TelnetLogin, AFloodWithoutALineEndCostsABoundedSearch) {
    for (const Family family : {Family::apc, Family::matrix, Family::console}) {
        SCOPED_TRACE(int(family));
        TelnetLogin login(rulesOf(family));
        const std::size_t limit = 1024;  // bytes of a line held
        login.connected(Ms(0));
        login.received("Password: ", Ms(5));
        const std::string chunk(64 * 1024, 'x');
        for (int i = 0; i < 64; ++i) login.received(chunk, Ms(10 + i));
        login.received(std::string(8 * 1024 * 1024, 'y'), Ms(100));
        EXPECT_LE(login.work().mostSearched, limit);
        EXPECT_LE(login.work().mostHeld, 2 * limit);
        EXPECT_LE(login.held(), 2 * limit);
        // The end is kept: a prompt after the flood is still seen.
        login.received("\r\nPassword: ", Ms(200));
        EXPECT_EQ(login.state(), State::settling);
    }
}

TEST(TelnetLogin, ANewConnectionForgetsTheLastOne) {
    TelnetLogin login(rulesOf(Family::apc));
    login.connected(Ms(0));
    login.received("Username: ", Ms(5));
    login.received("Password: ", Ms(10));
    login.received("\r\nAccess denied\r\n", Ms(20));
    ASSERT_EQ(login.state(), State::refused);
    EXPECT_EQ(login.refusal(), "Access denied");
    login.reset();
    EXPECT_EQ(login.state(), State::pending);
    EXPECT_FALSE(login.credentialsSent());
    EXPECT_EQ(login.nextDeadline(), std::nullopt);
    EXPECT_EQ(login.received("Username: ", Ms(30)).answer, TelnetLogin::Answer::user);
}
