#pragma once
// What every run of a simulated tool shares: its printed result, the call log, the elevation
// marker and the injected faults.
#include <optional>
#include <string>
#include <vector>

#include "State.h"

struct ToolResult {
    std::string out;
    std::string err;
    int status = 0;
};

using Arguments = std::vector<std::string>;

namespace Invocation {

// Appends [tool, args…] as one JSON line to the file named by VANTREL_SIM_LOG, when set.
void logCall(const std::string& tool, const Arguments& args);
// VANTREL_SIM_DELAY ("netstat=1.5,route=0.2"): seconds the tool takes before it answers; 0 when unset.
double delayFor(const std::string& tool);
// Waits out a tool's delay, never holding the state's lock. The wait is logged around it as
// ["<tool>", "begin"] … ["<tool>", "end"] so that tests can see whether two runs overlapped.
void delay(const std::string& tool);
// True only inside a script run by the administrator facility (VANTREL_SIM_ELEVATED=1).
bool elevated();
// The first pending fault that matches this run, if any.
const Fault* findFault(const State& state, const std::string& tool, const Arguments& args);
// Removes and returns the first pending fault that matches this run.
std::optional<Fault> takeFault(State& state, const std::string& tool, const Arguments& args);
// Sleeps until a signal ends the process (or its parent goes away).
[[noreturn]] void hangUntilKilled();
// Writes the result's texts and returns its exit status.
int emit(const ToolResult& result);
std::string withNewline(std::string text);

}  // namespace Invocation
