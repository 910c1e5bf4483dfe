#include "Platform/PrivilegedRunner.h"

#include "Platform/AppleScriptHost.h"
#include "Platform/ToolPaths.h"

namespace PrivilegedRunner {

std::string tookTooLong(std::chrono::milliseconds limit) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    return "The change took too long \u2014 it was still running after " + std::to_string(seconds) +
           (seconds == 1 ? " second" : " seconds") + " and was stopped.";
}

ApplyResult run(const PrivilegedTask& task, const std::optional<Keychain::Credentials>& credentials,
                const AppleScriptHost::Limits& limits) {
    PrivilegedTask resolved = task;
    for (auto& line : resolved.commands)
        if (!line.empty()) line.front() = ToolPaths::resolve(line.front());
    if (resolved.script) resolved.script = ToolPaths::resolveScript(*resolved.script);

    std::string source =
        PrivilegedScript::appleScriptSource(PrivilegedScript::scriptText(resolved), credentials, task.verb);
    const AppleScriptHost::Outcome outcome = AppleScriptHost::execute(source, limits);
    Keychain::wipeSecret(source);

    if (outcome.cancelled) return ApplyResult::cancelled();
    if (outcome.timedOut) return ApplyResult::failed(tookTooLong(limits.timeLimit));
    if (!outcome.ran) return ApplyResult::failed(outcome.message);
    if (outcome.error) return PrivilegedScript::mapError(outcome.number, outcome.message, credentials.has_value());
    return PrivilegedScript::mapOutput(outcome.result);
}

}  // namespace PrivilegedRunner
