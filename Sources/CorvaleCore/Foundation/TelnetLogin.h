#pragma once
// The judge of a login at a device's text console (Telnet or plain TCP): fed with what the device sends
// (Telnet negotiation already taken out) and with the time, it says what to answer (the user, the password,
// nothing), how the login stands, and when commands may go. It does no I/O and reads no clock: every time
// is the caller's, on one monotonic clock, and the caller runs tick() when nextDeadline() comes.
//
// What a device says is read as a terminal shows it (colours, erases and NUL padding taken out) and a line
// at a time; only the unfinished line and the last line that showed something are held, each at most
// `lineLimit` bytes, so a device that floods without a line end costs one pass over each chunk and a
// bounded search for a prompt.
//
// The rules every family shares:
// - A prompt before the password is answered at once. After the password, a prompt or refusal words count
//   only once nothing more has shown for the settle time (a banner that arrives in pieces, "Last login:"
//   and then the rest, is no prompt); text that shows nothing (NUL, escape sequences, blank lines, an empty
//   chunk left by Telnet negotiation) does not restart that wait, and the wait never outlasts settleLimit.
// - Refusal words are judged on the line they stand in, and only once it has ended or nothing more follows
//   it. The words of a report of earlier logins ("Last login:", "Last failed login:", "… failed login
//   attempts since the last …") are no refusal; other refusal words on its line still are.
// - The quiet time after a password belongs to that password: one sent later starts its own.
// - Every answer gives the device answerLimit to ask again or take the login. A device still silent then
//   (or talking of something else) is judged on what it said: refused when it turned a login down on this
//   connection (refusal words it asked past, or a user prompt after the password), logged in after a
//   password, and otherwise given up (loggedOut): nothing waits for ever once a user name or password went.
// - Once the login is taken as done, it is unproven until the caller reads an answer to a command
//   (commandAnswered()), or, for a family that sends nothing on its own, until the quiet time after the
//   password has passed without a prompt or refusal; never longer than unprovenLimit. Until then a prompt or
//   refusal words are the device turning the login down late; after it, a prompt is the device's own
//   log-out, unless the login stood by time alone and refusal words stand on the prompt or on the line
//   before it (a device slow to check the password). No command is ever typed at such a prompt.
// - Commands wait while a login is pending or something the device said is being judged (mayCommand()).
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/TerminalStream.h"

class TelnetLogin {
public:
    using Ms = std::chrono::milliseconds;

    enum class Prompt { user, password };
    enum class Answer { none, user, password };
    enum class State {
        pending,    // waiting for a prompt, for the device's answer, or for the time that says there is none
        settling,   // a prompt or refusal words, said last, wait to see whether more follows
        loggedIn,   // commands may go
        refused,    // the device turned the login down; refusal() says how
        loggedOut,  // the device ended the login, or stopped answering it: a new connection logs in again
    };

    // A family's rules.
    struct Rules {
        // What the end of a shown line asks for, if anything.
        std::optional<Prompt> (*prompt)(std::string_view text) = nullptr;
        // Lower-case words that refuse a login, found anywhere in a line.
        std::vector<std::string> refusalWords;
        int answers = 4;    // prompts answered on one connection, of both kinds
        int users = 4;      // of them user prompts
        int passwords = 1;  // of them password prompts
        // A user prompt after the password is the device asking again from the start: a refusal.
        bool userAfterPasswordRefuses = true;
        // Refusal words beside a prompt that ends what arrived count as the prompt (it is answered again).
        bool promptOutranksRefusal = false;
        std::optional<Ms> connectQuiet;   // no prompt this long after connecting: no login is needed
        std::optional<Ms> passwordQuiet;  // nothing asked again this long after the password: logged in
        bool loggedInWordsAfterUser = false;  // ">" or "logged in" after the user name: logged in
        bool shownTextLogsIn = false;         // the first text shown after the password logs in
        bool pollsOnItsOwn = true;            // the caller sends commands of its own, whose answers prove the login
        Ms settle{500};
        Ms settleLimit{2000};
        Ms unprovenLimit{10000};
        Ms answerLimit{5000};  // from an answer to the device's next prompt or its taking the login
        std::size_t lineLimit = 1024;  // bytes held of one line
    };

    struct Step {
        Answer answer = Answer::none;  // what to send now, followed by the caller's line end
        State state = State::pending;
        bool changed = false;  // the state is not the one before the call
    };

    // What the judge has cost: the most bytes one call searched for a prompt, and the most it held.
    struct Work {
        std::size_t mostSearched = 0;
        std::size_t mostHeld = 0;
    };

    explicit TelnetLogin(Rules rules);

    const Rules& rules() const { return m_rules; }
    // A new connection: everything of the last one is forgotten (the rules and the work stay).
    void reset();

    // The connection is up.
    Step connected(Ms now);
    // One chunk of what the device sent, without Telnet negotiation; an empty one is fine.
    Step received(std::string_view bytes, Ms now);
    // Time has passed; due waits are judged.
    Step tick(Ms now);
    // The caller read an answer to one of its commands: the login stands.
    Step commandAnswered(Ms now);
    // The connection ended: a prompt or refusal words being judged, or said last before the login was
    // proven, were the device's refusal.
    Step closed(Ms now);

    State state() const { return m_state; }
    bool mayCommand() const { return m_state == State::loggedIn; }
    // The login has been taken as done on this connection (it may be being judged again since).
    bool loggedIn() const { return m_loggedIn; }
    bool proven() const { return m_proven; }
    bool promptSeen() const { return m_promptSeen; }
    // A user name or a password went out on this connection.
    bool credentialsSent() const { return m_users + m_passwords > 0; }
    int passwordsSent() const { return m_passwords; }
    // The line (or prompt) that refused the login.
    const std::string& refusal() const { return m_refusal; }
    // When tick() should run next, if anything waits.
    std::optional<Ms> nextDeadline() const;

    std::size_t held() const { return m_line.size() + m_lastLine.size(); }
    const Work& work() const { return m_work; }

private:
    bool finished() const { return m_state == State::refused || m_state == State::loggedOut; }
    void takeShown(std::string_view shown, std::optional<std::string>& refusalLine);
    void endLine(std::optional<std::string>& refusalLine);
    void noteWords(std::string_view line, bool finishedLine, std::optional<std::string>& refusalLine);
    bool watchingWords() const { return credentialsSent() && !m_proven; }
    std::string_view said() const;
    std::optional<Prompt> askedFor();
    bool refuses(std::string_view line) const;
    bool saidRefusal() const { return watchingWords() && refuses(said()); }
    Answer judge(Ms now, bool shows, const std::optional<std::string>& refusalLine);
    Answer settled(Ms now);
    Answer answer(Prompt prompt, Ms now);
    void settle(Ms now);
    void settleEnded();
    void logIn(Ms now);
    void prove();
    void refuse(std::string_view why);
    void finish(State state, std::string_view why);
    void unanswered(Ms now);
    Step step(State before, Answer answer) const { return {answer, m_state, m_state != before}; }

    Rules m_rules;
    State m_state = State::pending;
    bool m_loggedIn = false;
    bool m_proven = false;
    bool m_promptSeen = false;
    int m_users = 0;
    int m_passwords = 0;
    bool m_saysLoggedIn = false;  // ">" or "logged in" shown since the last answer
    bool m_quietOver = false;     // the quiet time ran out while something was being judged
    bool m_proveOver = false;     // so did the time after which the login stands
    std::optional<Ms> m_connectDue;
    std::optional<Ms> m_quietDue;
    std::optional<Ms> m_settleDue;
    std::optional<Ms> m_proveDue;
    std::optional<Ms> m_answerDue;  // of the last answer
    std::optional<Ms> m_quietEnd;  // of the last password
    Ms m_settleStart{0};
    TerminalStream m_terminal;
    std::string m_line;      // the unfinished line as shown, its end
    std::string m_lastLine;  // the last finished line that showed something, its end
    std::string m_refusal;
    std::optional<std::string> m_lateRefusal;  // refusal words after the login was taken as done
    std::optional<std::string> m_turnedDown;   // a refusal the device asked past since the last password
    bool m_answeredProof = false;               // the login was proven by an answer to a command
    Work m_work;
};
