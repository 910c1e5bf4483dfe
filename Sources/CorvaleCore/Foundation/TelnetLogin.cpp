#include "Foundation/TelnetLogin.h"

#include <algorithm>

#include "Foundation/Text.h"

namespace {

// A chunk is read in slices of this many bytes, so that what it shows is never copied whole.
constexpr std::size_t slice = 64 * 1024;

// Whether the text shows anything but white space and line ends.
bool showsSomething(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = Text::decodeUtf8(text, i);
        if (!Text::isWhitespace(c) && !Text::isLineBreak(c)) return true;
    }
    return false;
}

// Appends `piece` to `line`, keeping its last `limit` bytes.
void appendKeepingEnd(std::string& line, std::string_view piece, std::size_t limit) {
    if (piece.size() >= limit) {
        line.assign(piece.substr(piece.size() - limit));
        return;
    }
    line.append(piece);
    if (line.size() > limit) line.erase(0, line.size() - limit);
}

// Where the next CR or LF stands from `from` on, or the end of the text.
std::size_t lineEnd(std::string_view text, std::size_t from) {
    while (from < text.size() && text[from] != '\r' && text[from] != '\n') ++from;
    return from;
}

// "Last login: …", "Last failed login: …", "There were 3 failed login attempts since the last successful
// login.": reports of earlier logins, which a device shows after a good one. Their words are blanked out of
// a lower-case line, so that only other words on it can refuse ("Login failed - last attempt before
// lockout" keeps its "failed").
void blankLoginReports(std::string& lower) {
    const auto blank = [&](std::size_t from, std::size_t to) { lower.replace(from, to - from, to - from, ' '); };
    for (const std::string_view report : {std::string_view("last login:"), std::string_view("last failed login:")})
        for (std::size_t at = lower.find(report); at != std::string::npos; at = lower.find(report, at))
            blank(at, at + report.size());
    constexpr std::string_view attempts = "failed login attempt";
    constexpr std::string_view since = "since the last";
    for (std::size_t at = lower.find(attempts); at != std::string::npos; at = lower.find(attempts, at)) {
        const std::size_t end = lower.find(since, at + attempts.size());
        if (end == std::string::npos) return;
        blank(at, end + since.size());
    }
}

}  // namespace

TelnetLogin::TelnetLogin(Rules rules) : m_rules(std::move(rules)) {
    m_rules.lineLimit = std::max<std::size_t>(m_rules.lineLimit, 1);
}

void TelnetLogin::reset() {
    Rules rules = std::move(m_rules);
    Work work = m_work;
    *this = TelnetLogin(std::move(rules));
    m_work = work;
}

TelnetLogin::Step TelnetLogin::connected(Ms now) {
    const State before = m_state;
    if (m_state == State::pending && !credentialsSent() && m_rules.connectQuiet) m_connectDue = now + *m_rules.connectQuiet;
    return step(before, Answer::none);
}

TelnetLogin::Step TelnetLogin::received(std::string_view bytes, Ms now) {
    const State before = m_state;
    if (finished()) return step(before, Answer::none);
    bool shows = false;
    std::optional<std::string> refusalLine;
    std::string shown;
    for (std::size_t at = 0; at < bytes.size(); at += slice) {
        shown.clear();
        m_terminal.feed(bytes.substr(at, slice), shown);
        shows = shows || showsSomething(shown);
        takeShown(shown, refusalLine);
    }
    m_work.mostHeld = std::max(m_work.mostHeld, held());
    return step(before, judge(now, shows, refusalLine));
}

// Cuts what a chunk shows into lines: each finished one is read for words, the unfinished one is kept.
void TelnetLogin::takeShown(std::string_view shown, std::optional<std::string>& refusalLine) {
    std::size_t start = 0;
    for (std::size_t end = lineEnd(shown, 0); end < shown.size(); end = lineEnd(shown, start)) {
        appendKeepingEnd(m_line, shown.substr(start, end - start), m_rules.lineLimit);
        endLine(refusalLine);
        start = end + 1;
    }
    appendKeepingEnd(m_line, shown.substr(start), m_rules.lineLimit);
    if (m_rules.loggedInWordsAfterUser && m_users > 0 && !m_loggedIn) noteWords(m_line, false, refusalLine);
}

void TelnetLogin::endLine(std::optional<std::string>& refusalLine) {
    if (showsSomething(m_line)) {
        m_lastLine = m_line;
        noteWords(m_line, true, refusalLine);
    }
    m_line.clear();
}

void TelnetLogin::noteWords(std::string_view line, bool finishedLine, std::optional<std::string>& refusalLine) {
    if (!watchingWords()) return;
    const std::string lower = Text::lowercased(line);
    if (m_rules.loggedInWordsAfterUser && m_users > 0 &&
        (lower.find('>') != std::string::npos || lower.find("logged in") != std::string::npos))
        m_saysLoggedIn = true;
    // Only a finished line is judged at once; the unfinished one is judged when it is said last.
    if (finishedLine && !refusalLine && refuses(line)) refusalLine = Text::trimmedAll(line);
}

std::string_view TelnetLogin::said() const { return showsSomething(m_line) ? m_line : m_lastLine; }

std::optional<TelnetLogin::Prompt> TelnetLogin::askedFor() {
    const std::string_view text = said();
    m_work.mostSearched = std::max(m_work.mostSearched, text.size());
    return m_rules.prompt ? m_rules.prompt(text) : std::nullopt;
}

bool TelnetLogin::refuses(std::string_view line) const {
    std::string lower = Text::lowercased(line);
    blankLoginReports(lower);
    return std::any_of(m_rules.refusalWords.begin(), m_rules.refusalWords.end(),
                       [&](const std::string& word) { return lower.find(word) != std::string::npos; });
}

TelnetLogin::Answer TelnetLogin::judge(Ms now, bool shows, const std::optional<std::string>& refusalLine) {
    if (!m_loggedIn) {
        const auto asked = askedFor();
        if (refusalLine && !(m_rules.promptOutranksRefusal && asked)) {
            refuse(*refusalLine);
            return Answer::none;
        }
        // The prompt beside it outranks the refusal: it is answered, but the login was turned down.
        if (refusalLine) m_turnedDown = *refusalLine;
        if (m_passwords == 0) {
            // Before the password a prompt is answered at once: a banner may ask for the user twice.
            if (asked) {
                settleEnded();
                return answer(*asked, now);
            }
            if (m_saysLoggedIn) {
                logIn(now);
                return Answer::none;
            }
        } else if (asked) {
            // After it, the prompt may be the start of a banner: it counts once nothing more has shown.
            m_promptSeen = true;
            if (shows) settle(now);
            return Answer::none;
        }
        if (!shows) return Answer::none;
        // Refusal words in the unfinished line count once it ends or nothing more follows.
        if (saidRefusal()) {
            settle(now);
            return Answer::none;
        }
        if (m_state == State::settling) {
            // The text went on: what was judged was no prompt.
            settleEnded();
            if (m_quietOver) {
                logIn(now);
                return Answer::none;
            }
        }
        if (m_passwords > 0 && (m_rules.shownTextLogsIn || m_saysLoggedIn)) logIn(now);
        return Answer::none;
    }
    // Refusal words after the login was taken as done count at a hang-up until an answer proves it.
    if (refusalLine && !m_lateRefusal) m_lateRefusal = *refusalLine;
    if (!shows) return Answer::none;
    if (askedFor() || saidRefusal()) {
        settle(now);
        return Answer::none;
    }
    if (m_state == State::settling) {
        settleEnded();
        if (m_proveOver) prove();
    }
    return Answer::none;
}

TelnetLogin::Step TelnetLogin::tick(Ms now) {
    const State before = m_state;
    Answer given = Answer::none;
    while (!finished() && given == Answer::none) {
        // The waits that are due, earliest first.
        std::optional<Ms>* due = nullptr;
        // A settle and the answer limit due at once: the settle first, so the limit judges what it decided.
        for (std::optional<Ms>* wait : {&m_connectDue, &m_quietDue, &m_settleDue, &m_answerDue, &m_proveDue})
            if (*wait && **wait <= now && (!due || **wait < **due)) due = wait;
        if (!due) break;
        due->reset();
        if (due == &m_connectDue) {
            if (m_state == State::pending && !credentialsSent()) logIn(now);
        } else if (due == &m_quietDue) {
            if (m_state == State::settling)
                m_quietOver = true;
            else if (!m_loggedIn && m_state == State::pending)
                logIn(now);
        } else if (due == &m_settleDue) {
            given = settled(now);
        } else if (due == &m_answerDue) {
            // What is being judged may be the device's answer: the limit waits for it.
            if (m_state == State::settling)
                m_answerDue = m_settleDue;
            else if (m_state == State::pending)
                unanswered(now);
        } else if (m_state == State::settling) {
            m_proveOver = true;
        } else {
            prove();
        }
    }
    return step(before, given);
}

// Nothing more has shown: what was said last stands.
TelnetLogin::Answer TelnetLogin::settled(Ms now) {
    const auto asked = askedFor();
    if (!m_loggedIn) {
        if (asked) return answer(*asked, now);
        if (saidRefusal()) {
            refuse(said());
            return Answer::none;
        }
        settleEnded();
        if (m_quietOver) logIn(now);
        return Answer::none;
    }
    if (asked && m_proven) {
        // A prompt after the login stood is the device logging the session out. When only time stood for
        // the login, refusal words on the prompt or on the line before it are a device slow to check the
        // password turning it down after the quiet time; an answer to a command leaves no doubt.
        const bool onItsOwnLine = showsSomething(m_line);
        const bool byTime = credentialsSent() && !m_answeredProof;
        if (byTime && (refuses(said()) || (onItsOwnLine && refuses(m_lastLine)))) {
            refuse(refuses(said()) ? said() : std::string_view(m_lastLine));
            return Answer::none;
        }
        finish(State::loggedOut, said());
        return Answer::none;
    }
    if (asked || saidRefusal()) {
        refuse(said());
        return Answer::none;
    }
    settleEnded();
    if (m_proveOver) prove();
    return Answer::none;
}

TelnetLogin::Answer TelnetLogin::answer(Prompt prompt, Ms now) {
    m_promptSeen = true;
    // A device that keeps asking is refusing the login: answering on would send the same login again and
    // again, which floods its log or locks the account.
    const bool allowed = m_users + m_passwords < m_rules.answers &&
                         (prompt == Prompt::user
                              ? m_users < m_rules.users && !(m_passwords > 0 && m_rules.userAfterPasswordRefuses)
                              : m_passwords < m_rules.passwords);
    if (!allowed) {
        refuse(said());
        return Answer::none;
    }
    if (prompt == Prompt::user) {
        // Asked for from the start after a password: that password was turned down.
        if (m_passwords > 0 && !m_turnedDown) m_turnedDown = Text::trimmedAll(said());
        ++m_users;
    } else {
        // A new password is judged afresh.
        m_turnedDown.reset();
        ++m_passwords;
        // The quiet time belongs to this password: an earlier one's no longer runs.
        m_quietEnd = now + m_rules.passwordQuiet.value_or(Ms(0));
        m_quietDue.reset();
        if (m_rules.passwordQuiet) m_quietDue = m_quietEnd;
    }
    m_connectDue.reset();
    m_answerDue = now + m_rules.answerLimit;
    settleEnded();
    m_quietOver = false;
    m_saysLoggedIn = false;
    m_line.clear();
    m_lastLine.clear();
    return prompt == Prompt::user ? Answer::user : Answer::password;
}

void TelnetLogin::settle(Ms now) {
    if (m_state != State::settling) {
        m_settleStart = now;
        m_state = State::settling;
    }
    m_settleDue = std::min(now + m_rules.settle, m_settleStart + m_rules.settleLimit);
}

void TelnetLogin::settleEnded() {
    m_settleDue.reset();
    if (m_state == State::settling) m_state = m_loggedIn ? State::loggedIn : State::pending;
}

void TelnetLogin::logIn(Ms now) {
    m_loggedIn = true;
    m_state = State::loggedIn;
    m_settleDue.reset();
    m_quietOver = false;
    m_connectDue.reset();
    m_answerDue.reset();
    if (!credentialsSent() || m_rules.shownTextLogsIn) return prove();
    if (m_rules.pollsOnItsOwn) {
        m_proveDue = now + m_rules.unprovenLimit;
        return;
    }
    // Nothing of the caller's will answer: the login stands once the password's quiet time has passed.
    const Ms quietEnd = m_quietEnd.value_or(now + m_rules.passwordQuiet.value_or(Ms(0)));
    m_quietDue.reset();
    if (quietEnd <= now) return prove();
    m_proveDue = std::min(quietEnd, now + m_rules.unprovenLimit);
}

void TelnetLogin::prove() {
    m_proven = true;
    m_lateRefusal.reset();
    m_proveOver = false;
    m_proveDue.reset();
    m_quietDue.reset();
}

void TelnetLogin::refuse(std::string_view why) { finish(State::refused, why); }

// The login is over on this connection: nothing more waits.
void TelnetLogin::finish(State state, std::string_view why) {
    m_refusal = Text::trimmedAll(why);
    m_state = state;
    for (std::optional<Ms>* wait : {&m_connectDue, &m_quietDue, &m_settleDue, &m_answerDue, &m_proveDue}) wait->reset();
}

// The device let the answer limit pass without a prompt or taking the login: what it said decides.
void TelnetLogin::unanswered(Ms now) {
    if (m_turnedDown)
        refuse(*m_turnedDown);
    else if (m_passwords > 0)
        logIn(now);
    else
        finish(State::loggedOut, said());
}

TelnetLogin::Step TelnetLogin::commandAnswered(Ms) {
    const State before = m_state;
    if (m_state == State::loggedIn && !m_proven) {
        prove();
        m_answeredProof = true;
    }
    return step(before, Answer::none);
}

TelnetLogin::Step TelnetLogin::closed(Ms) {
    const State before = m_state;
    if (finished() || !credentialsSent() || m_proven) return step(before, Answer::none);
    const auto asked = askedFor();
    // A prompt after the password, or refusal words, and then a hang-up: the device's answer to the login.
    if ((asked && (m_passwords > 0 || m_loggedIn)) || saidRefusal())
        refuse(said());
    else if (m_lateRefusal)
        refuse(*m_lateRefusal);
    return step(before, Answer::none);
}

std::optional<TelnetLogin::Ms> TelnetLogin::nextDeadline() const {
    std::optional<Ms> next;
    for (const std::optional<Ms>& wait : {m_connectDue, m_quietDue, m_settleDue, m_answerDue, m_proveDue})
        if (wait && (!next || *wait < *next)) next = wait;
    return next;
}
