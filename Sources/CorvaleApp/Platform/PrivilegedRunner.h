#pragma once
// Runs one PrivilegedTask as a single shell script with administrator rights.
#include <optional>
#include <string>

#include "Platform/AppleScriptHost.h"

#include "Interfaces/Credentials.h"
#include "Interfaces/PrivilegedTask.h"

namespace PrivilegedRunner {

// Builds the script (tool paths resolved through ToolPaths), wraps it in a "do shell script" command with
// the credentials, or with a prompt naming the task's verb when there are none, hands it to the
// administrator-rights facility and maps what happened. Synchronous and without any window, so it may run
// on a worker thread; it returns once the script has ended. The password goes to the facility on its
// standard input only, and the buffer that held it is wiped. A run that reaches the time limit is ended
// with everything it started and fails with `tookTooLong`; a cancelled one comes back as cancelled.
ApplyResult run(const PrivilegedTask& task, const std::optional<Keychain::Credentials>& credentials,
                const AppleScriptHost::Limits& limits = {});

// What a run that reached its time limit reports.
std::string tookTooLong(std::chrono::milliseconds limit);

}  // namespace PrivilegedRunner
