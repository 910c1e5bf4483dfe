#include "AppleScriptHost.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <variant>

#include <nlohmann/json.hpp>

#include "Crypto.h"
#include "StateStore.h"

extern char** environ;

namespace AppleScriptHost {

namespace {

constexpr int syntaxErrorNumber = -2741;
constexpr int badCredentialsNumber = -60005;
constexpr int userCanceledNumber = -128;

// ---- the source ----

class Scanner {
public:
    explicit Scanner(std::string_view source) : m_s(source) {}

    void skipSpace() {
        while (m_pos < m_s.size() && (m_s[m_pos] == ' ' || m_s[m_pos] == '\t' || m_s[m_pos] == '\r' || m_s[m_pos] == '\n')) ++m_pos;
    }
    bool atEnd() {
        skipSpace();
        return m_pos >= m_s.size();
    }
    // The next word (letters only) without consuming it; empty when something else follows.
    std::string peekWord() {
        skipSpace();
        size_t end = m_pos;
        while (end < m_s.size() && std::isalpha(static_cast<unsigned char>(m_s[end]))) ++end;
        std::string word(m_s.substr(m_pos, end - m_pos));
        for (char& c : word) c = char(std::tolower(static_cast<unsigned char>(c)));
        return word;
    }
    bool takeWord(const std::string& word) {
        if (peekWord() != word) return false;
        m_pos += word.size();
        return true;
    }
    void expectWord(const std::string& word) {
        if (!takeWord(word)) throw SyntaxError{"Expected “" + word + "” but found " + found() + "."};
    }
    std::string literal() {
        skipSpace();
        if (m_pos >= m_s.size() || m_s[m_pos] != '"') throw SyntaxError{"Expected string but found " + found() + "."};
        ++m_pos;
        std::string value;
        while (m_pos < m_s.size()) {
            const char c = m_s[m_pos++];
            if (c == '"') return value;
            if (c != '\\') {
                value += c;
                continue;
            }
            if (m_pos >= m_s.size()) break;
            const char escaped = m_s[m_pos++];
            if (escaped != '\\' && escaped != '"')
                throw SyntaxError{std::string("Unknown escape sequence “\\") + escaped + "” in a string."};
            value += escaped;
        }
        throw SyntaxError{"Expected “\"” but found end of script."};
    }
    std::string found() {
        skipSpace();
        if (m_pos >= m_s.size()) return "end of script";
        std::string word = peekWord();
        if (word.empty()) word = std::string(1, m_s[m_pos]);
        return "“" + word + "”";
    }

private:
    std::string_view m_s;
    size_t m_pos = 0;
};

// ---- credentials ----

std::string loginName() {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return pw->pw_name;
    if (const char* user = std::getenv("USER"); user && *user) return user;
    return std::to_string(getuid());
}

std::string hexDecode(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

bool passwordMatches(const AdminAccount& admin, const std::string& password) {
    std::string input = hexDecode(admin.salt) + password;
    const auto digest = Crypto::sha256(input);
    Crypto::cleanse(input.data(), input.size());
    if (!digest) return false;
    const std::string expected = hexDecode(admin.sha256);
    return expected.size() == digest->size() && Crypto::equalInConstantTime(expected.data(), digest->data(), digest->size());
}

// ---- the script ----

struct ScriptOutcome {
    int number = 0;  // 0: exited with status 0
    std::string out, err;
};

std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::optional<ScriptOutcome> runScript(const std::string& script) {
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) return std::nullopt;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return std::nullopt;
    }
    // Build everything the child needs before forking.
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "VANTREL_SIM_ELEVATED=", 21) != 0) environment.emplace_back(*e);
    environment.emplace_back("VANTREL_SIM_ELEVATED=1");
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string shell = "/bin/sh", dashC = "-c", body = script;
    char* argv[] = {shell.data(), dashC.data(), body.data(), nullptr};
    const pid_t parent = getpid();

    const pid_t child = fork();
    if (child < 0) {
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
        return std::nullopt;
    }
    if (child == 0) {
        // The script dies with the facility rather than running on unattended.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull < 0 || dup2(devNull, 0) < 0 || dup2(outPipe[1], 1) < 0 || dup2(errPipe[1], 2) < 0) _exit(127);
        execve("/bin/sh", argv, envp.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);

    ScriptOutcome outcome;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    int openStreams = 2;
    char buffer[65536];
    while (openStreams > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(fds[k].fd);
                fds[k].fd = -1;
                --openStreams;
            } else {
                sinks[k]->append(buffer, size_t(n));
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);

    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return std::nullopt;
    if (WIFEXITED(status))
        outcome.number = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        outcome.number = 128 + WTERMSIG(status);
    return outcome;
}

// ---- the report ----

int report(const nlohmann::json& object) {
    const std::string text = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return 0;
}

int reportError(int number, const std::string& message) {
    return report({{"errorNumber", number}, {"errorMessage", message}});
}

int cannotRun(const std::string& why) {
    std::fprintf(stderr, "applescript-host: %s\n", why.c_str());
    return 2;
}

std::string elevationMessage(int number) {
    switch (number) {
    case -128: return "User canceled.";
    case -60006: return "The authorization was canceled by the user.";
    case -60007: return "The authorization was denied since no user interaction was possible.";
    }
    return "Unknown error";
}

std::optional<std::string> readStandardInput() {
    std::string text;
    char buffer[65536];
    while (true) {
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return text;
        text.append(buffer, size_t(n));
    }
}

}  // namespace

std::variant<Command, SyntaxError> parse(std::string_view source) {
    Scanner in(source);
    Command command;
    try {
        in.expectWord("do");
        in.expectWord("shell");
        in.expectWord("script");
        command.script = in.literal();
        if (in.takeWord("user")) {
            in.expectWord("name");
            command.user = in.literal();
            in.expectWord("password");
            command.password = in.literal();
            in.expectWord("with");
        } else {
            in.expectWord("with");
            if (!in.takeWord("prompt")) throw SyntaxError{"Expected “user name” or “with prompt” but found " + in.found() + "."};
            command.prompt = in.literal();
            in.expectWord("with");
        }
        in.expectWord("administrator");
        in.expectWord("privileges");
        if (!in.atEnd()) throw SyntaxError{"Expected end of script but found " + in.found() + "."};
    } catch (const SyntaxError& e) {
        if (command.password) Crypto::cleanse(command.password->data(), command.password->size());
        return e;
    }
    return command;
}

int main(const Arguments& args) {
    Invocation::logCall("applescript-host", {});
    if (!args.empty()) return cannotRun("takes no arguments; the AppleScript source comes on standard input");

    // Read the whole source first, so that a writer never blocks on a full pipe.
    auto source = readStandardInput();
    if (!source) return cannotRun("cannot read the source from standard input");
    auto parsed = parse(*source);
    Crypto::cleanse(source->data(), source->size());
    auto forget = [&parsed] {
        if (auto* c = std::get_if<Command>(&parsed); c && c->password) Crypto::cleanse(c->password->data(), c->password->size());
    };

    std::optional<int> forcedError;
    AdminAccount admin;
    std::string systemPrompt;
    try {
        StateStore store;
        State& state = store.state();
        if (auto fault = Invocation::takeFault(state, "applescript-host", {})) {
            store.markChanged();
            store.commit();
            forget();
            if (fault->action == Fault::Action::hang) Invocation::hangUntilKilled();
            return Invocation::emit({"", Invocation::withNewline(fault->message), 1});
        }
        if (std::holds_alternative<Command>(parsed) && state.nextElevationError) {
            forcedError = state.nextElevationError;
            state.nextElevationError.reset();
            store.markChanged();
        }
        admin = state.admin;
        systemPrompt = state.systemPrompt;
        store.commit();
    } catch (const StateError& e) {
        forget();
        return cannotRun(std::string("simulated state: ") + e.what());
    }

    if (auto* error = std::get_if<SyntaxError>(&parsed)) return reportError(syntaxErrorNumber, error->message);
    Command& command = std::get<Command>(parsed);

    if (forcedError) {
        if (command.password) Crypto::cleanse(command.password->data(), command.password->size());
        return reportError(*forcedError, elevationMessage(*forcedError));
    }
    if (command.password) {
        const bool userMatches = *command.user == admin.user.value_or(loginName());
        const bool passwordOK = passwordMatches(admin, *command.password);
        Crypto::cleanse(command.password->data(), command.password->size());
        if (!userMatches || !passwordOK)
            return reportError(badCredentialsNumber, "The administrator user name or password was incorrect.");
    } else if (systemPrompt != "allow") {
        // No dialog exists here: the state decides what the person at the prompt would have done.
        return reportError(userCanceledNumber, elevationMessage(userCanceledNumber));
    }

    const auto outcome = runScript(command.script);
    if (!outcome) return cannotRun(std::string("cannot run /bin/sh: ") + std::strerror(errno));
    if (outcome->number == 0) {
        std::string result = outcome->out;
        if (!result.empty() && result.back() == '\n') result.pop_back();
        return report({{"result", result}});
    }
    std::string message = trimmed(outcome->err);
    if (message.empty()) message = trimmed(outcome->out);
    if (message.empty()) message = "The command exited with a non-zero status.";
    return reportError(outcome->number, message);
}

}  // namespace AppleScriptHost
