#pragma once
// One change run with administrator rights, its outcome, and the pure steps between them: the shell
// script, the AppleScript command that runs it, and the reading of what the facility reported.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Interfaces/Credentials.h"
#include "Interfaces/NetworkSetup.h"

struct PrivilegedTask {
    std::vector<CommandLine> commands;  // used when `script` is absent
    std::string verb;                   // follows "wants to" / "password to" in the prompts
    std::optional<std::string> script;  // a ready-made shell script, run instead of `commands`

    bool operator==(const PrivilegedTask&) const = default;
};

struct ApplyResult {
    enum class Kind { ok, cancelled, badPassword, failed };
    Kind kind = Kind::ok;
    std::string message;  // what went wrong, for `failed` only

    static ApplyResult ok() { return {Kind::ok, {}}; }
    static ApplyResult cancelled() { return {Kind::cancelled, {}}; }
    static ApplyResult badPassword() { return {Kind::badPassword, {}}; }
    static ApplyResult failed(std::string message) { return {Kind::failed, std::move(message)}; }

    bool operator==(const ApplyResult&) const = default;
};

namespace PrivilegedScript {

// AppleScript error numbers the mapping knows.
inline constexpr int userCancelled = -128;
inline constexpr int authorizationDenied = -60005;
inline constexpr int authorizationCancelled = -60006;
inline constexpr int interactionNotAllowed = -60007;

// The message of an error that carried none.
inline constexpr const char* unknownError = "Unknown error";

// `task.script` as it stands, or the quoted command lines joined by " && " with " 2>&1" after the whole.
std::string scriptText(const PrivilegedTask& task);

// "Vantrel wants to " + verb + "." — shown by the system's own authorization dialog.
std::string promptText(std::string_view verb);

// do shell script "<script>" user name "<user>" password "<password>" with administrator privileges,
// or, without credentials, … with prompt "<promptText>" with administrator privileges.
std::string appleScriptSource(std::string_view script, const std::optional<Keychain::Credentials>& credentials,
                              std::string_view verb);

// An error reported by the facility. Only the authorization step can make it a bad password: its own
// numbers, or a message about a password from the facility itself (number ≤ 0). A script that failed
// (positive exit status) is a failure whatever its text says, so a saved password is never thrown away
// because a tool happened to print the word.
ApplyResult mapError(int number, std::string_view message, bool hadCredentials);

// A script that ran to its end: failed with the trimmed output when the output reads as an error.
ApplyResult mapOutput(std::string_view output);

}  // namespace PrivilegedScript
