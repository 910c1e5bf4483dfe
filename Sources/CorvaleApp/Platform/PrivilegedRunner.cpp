#include "Platform/PrivilegedRunner.h"

#include "Platform/AppleScriptHost.h"
#include "Platform/ToolPaths.h"

namespace PrivilegedRunner {

ApplyResult run(const PrivilegedTask& task, const std::optional<Keychain::Credentials>& credentials) {
    PrivilegedTask resolved = task;
    for (auto& line : resolved.commands)
        if (!line.empty()) line.front() = ToolPaths::resolve(line.front());
    if (resolved.script) resolved.script = ToolPaths::resolveScript(*resolved.script);

    std::string source =
        PrivilegedScript::appleScriptSource(PrivilegedScript::scriptText(resolved), credentials, task.verb);
    const AppleScriptHost::Outcome outcome = AppleScriptHost::execute(source);
    Keychain::wipeSecret(source);

    if (!outcome.ran) return ApplyResult::failed(outcome.message);
    if (outcome.error) return PrivilegedScript::mapError(outcome.number, outcome.message, credentials.has_value());
    return PrivilegedScript::mapOutput(outcome.result);
}

}  // namespace PrivilegedRunner
