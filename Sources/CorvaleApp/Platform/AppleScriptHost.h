#pragma once
// The administrator-rights facility: executes one AppleScript "do shell script … with administrator
// privileges" command. On Linux that is the stand-in program at ToolPaths::appleScriptHost, which reads the
// source on its standard input (never on its command line or in its environment, since the source holds
// the password) and answers with one JSON object: {"result": text} or {"errorNumber": n, "errorMessage": text}.
#include <chrono>
#include <string>
#include <string_view>

class CancelToken;

namespace AppleScriptHost {

struct Outcome {
    bool ran = false;     // false: the facility could not run or gave no readable answer (see `message`)
    bool timedOut = false;   // ended at the time limit; `ran` is false
    bool cancelled = false;  // ended by a cancel; `ran` is false
    bool error = false;   // the command reported an error: `number` and `message`
    int number = 0;       // 0 when the error carried no integer number
    std::string message;  // "Unknown error" when the error carried no text
    std::string result;   // the text value on success; empty when there was none
};

// Texts for a facility that could not do its job at all.
inline constexpr const char* notStarted = "The administrator-rights helper could not be started.";
inline constexpr const char* noAnswer = "The administrator-rights helper gave no answer that could be read.";

// Reads the facility's answer.
Outcome parseReply(std::string_view reply);

// How long a script may run before it is ended, and a cancel that ends it sooner.
struct Limits {
    std::chrono::milliseconds timeLimit{90000};
    const CancelToken* cancel = nullptr;
};

// Runs the source and waits for it to end, to reach its time limit or to be cancelled; the facility and
// everything it started are ended then. Blocks the calling thread.
Outcome execute(std::string_view source, const Limits& limits = {});

}  // namespace AppleScriptHost
