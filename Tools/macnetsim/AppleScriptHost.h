#pragma once
// The stand-in for the Mac's in-process AppleScript "do shell script … with administrator
// privileges": reads the AppleScript source on standard input, checks the simulated administrator
// account, runs the script with /bin/sh and reports one JSON object on standard output.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Invocation.h"

namespace AppleScriptHost {

struct Command {
    std::string script;
    std::optional<std::string> user;      // present with credentials
    std::optional<std::string> password;  // present with credentials
    std::optional<std::string> prompt;    // present without credentials
};

struct SyntaxError {
    std::string message;
};

// Accepts exactly: do shell script <lit> user name <lit> password <lit> with administrator privileges
//              or: do shell script <lit> with prompt <lit> with administrator privileges
// Keywords in any letter case, separated by any white space; <lit> an AppleScript string literal.
std::variant<Command, SyntaxError> parse(std::string_view source);

// The whole facility; `args` must be empty (the source never travels on the command line).
int main(const Arguments& args);

}  // namespace AppleScriptHost
