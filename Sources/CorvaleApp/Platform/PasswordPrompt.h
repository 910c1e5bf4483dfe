#pragma once
// The application's own prompt for an administrator user name and password, with the choice to keep them
// in the keychain. The prompt is a replaceable function so that the model can be tested without windows.
#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "Interfaces/Credentials.h"
#include "Interfaces/PrivilegedTask.h"

namespace PasswordPrompt {

struct Response {
    std::string user;
    std::string password;
    bool remember = true;  // keep the credentials in the keychain

    ~Response() { Keychain::wipeSecret(password); }

    bool operator==(const Response&) const = default;
};

// Reads only the task's verb. Gives nothing when the user cancelled or left the password empty.
using PromptProvider = std::function<std::optional<Response>(const PrivilegedTask& task, bool retry)>;

// Asks through the current provider: the windows' dialog unless a test replaced it. Without any
// provider (no windows) the answer is a cancel.
std::optional<Response> ask(const PrivilegedTask& task, bool retry);
// An empty provider brings back the default one.
void setProvider(PromptProvider provider);
// The windows install their modal dialog here at start-up.
void setDefaultProvider(PromptProvider provider);

// The rules of an answer: nothing unless "Apply" was chosen with a password; the user name is trimmed of
// blanks (spaces and tabs, not line breaks); the password is kept exactly as typed.
std::optional<Response> response(bool applied, const QString& user, const QString& password, bool remember);

// The short name of the account this program runs as.
QString loginName();

}  // namespace PasswordPrompt
