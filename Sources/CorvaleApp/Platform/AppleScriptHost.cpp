#include "Platform/AppleScriptHost.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "Platform/ChildProcess.h"
#include "Interfaces/PrivilegedTask.h"
#include "Foundation/Text.h"
#include "Platform/ToolPaths.h"

namespace AppleScriptHost {

Outcome parseReply(std::string_view reply) {
    Outcome outcome;
    const nlohmann::json json = nlohmann::json::parse(Text::validUtf8(reply), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        outcome.message = noAnswer;
        return outcome;
    }
    outcome.ran = true;
    if (json.contains("errorNumber") || json.contains("errorMessage")) {
        outcome.error = true;
        const auto number = json.find("errorNumber");
        if (number != json.end() && number->is_number_integer()) {
            const auto value = number->get<long long>();
            if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
                outcome.number = static_cast<int>(value);
        }
        const auto message = json.find("errorMessage");
        outcome.message = message != json.end() && message->is_string() ? message->get<std::string>()
                                                                        : PrivilegedScript::unknownError;
        return outcome;
    }
    const auto result = json.find("result");
    if (result != json.end() && result->is_string()) outcome.result = result->get<std::string>();
    return outcome;
}

Outcome execute(std::string_view source, const Limits& limits) {
    ChildProcess::Options options;
    options.input = source;
    options.mergeErrors = false;  // the answer is standard output alone; diagnostics are dropped
    options.timeLimit = limits.timeLimit;
    options.cancel = limits.cancel;
    const ChildProcess::Result run = ChildProcess::run(ToolPaths::resolve(ToolPaths::appleScriptHost), {}, options);
    Outcome outcome;
    if (!run.started) {
        outcome.message = notStarted;
        return outcome;
    }
    if (run.cancelled || run.timedOut) {
        outcome.cancelled = run.cancelled;
        outcome.timedOut = run.timedOut;
        return outcome;
    }
    return parseReply(run.output);
}

}  // namespace AppleScriptHost
