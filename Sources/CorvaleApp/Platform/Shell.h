#pragma once
// Runs a system tool and returns everything it wrote. Callable from any thread; blocks the caller.
#include <chrono>
#include <string>
#include <vector>

namespace Shell {

// A tool that runs this long is ended, with its process group, and what it wrote so far is returned:
// a hung tool must not freeze the repeated network reads for good.
inline constexpr std::chrono::milliseconds defaultTimeLimit{20000};
std::chrono::milliseconds timeLimit();
void setTimeLimit(std::chrono::milliseconds limit);

// `path` is resolved through ToolPaths first. Standard output and standard error arrive interleaved
// through one pipe; the bytes are decoded as UTF-8 with U+FFFD for every invalid sequence, not trimmed.
// A tool that cannot be started gives the empty text. The exit status is not examined.
std::string run(const std::string& path, const std::vector<std::string>& arguments);
// The same with a limit of its own, for a tool that is meant to run long (a speed test).
std::string run(const std::string& path, const std::vector<std::string>& arguments, std::chrono::milliseconds limit);

}  // namespace Shell
