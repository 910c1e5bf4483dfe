#include "Interfaces/PrivilegedTask.h"

#include "Foundation/Text.h"

namespace PrivilegedScript {
namespace {

// Appends an AppleScript string literal (the escaping of NetworkSetup::appleScriptString) straight into
// `out`, so that no temporary copy of a password is left behind in freed memory.
void appendLiteral(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
}

size_t literalSize(std::string_view text) { return 2 * text.size() + 2; }

}  // namespace

std::string scriptText(const PrivilegedTask& task) {
    if (task.script) return *task.script;
    return NetworkSetup::shellScript(task.commands) + " 2>&1";
}

std::string promptText(std::string_view verb) { return "Vantrel wants to " + std::string(verb) + "."; }

std::string appleScriptSource(std::string_view script, const std::optional<Keychain::Credentials>& credentials,
                              std::string_view verb) {
    static constexpr std::string_view head = "do shell script ";
    static constexpr std::string_view userName = " user name ";
    static constexpr std::string_view password = " password ";
    static constexpr std::string_view withPrompt = " with prompt ";
    static constexpr std::string_view tail = " with administrator privileges";

    const std::string prompt = credentials ? std::string() : promptText(verb);
    std::string out;
    // Reserved once: the buffer that receives the password never moves.
    out.reserve(head.size() + literalSize(script) + userName.size() + password.size() + withPrompt.size() +
                tail.size() + (credentials ? literalSize(credentials->user) + literalSize(credentials->password)
                                           : literalSize(prompt)));
    out += head;
    appendLiteral(out, script);
    if (credentials) {
        out += userName;
        appendLiteral(out, credentials->user);
        out += password;
        appendLiteral(out, credentials->password);
    } else {
        out += withPrompt;
        appendLiteral(out, prompt);
    }
    out += tail;
    return out;
}

ApplyResult mapError(int number, std::string_view message, bool hadCredentials) {
    if (number == userCancelled || number == authorizationCancelled) return ApplyResult::cancelled();
    if (!hadCredentials) return ApplyResult::failed(std::string(message));
    if (number == authorizationDenied || number == interactionNotAllowed) return ApplyResult::badPassword();
    if (number <= 0 && Text::containsIgnoringCase(message, "password")) return ApplyResult::badPassword();
    return ApplyResult::failed(std::string(message));
}

ApplyResult mapOutput(std::string_view output) {
    if (NetworkSetup::outputIndicatesError(output)) return ApplyResult::failed(Text::trimmedAll(output));
    return ApplyResult::ok();
}

}  // namespace PrivilegedScript
