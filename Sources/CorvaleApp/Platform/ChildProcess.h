#pragma once
// Starts a program with posix_spawn and collects what it writes. No Qt event loop is needed, so any
// thread may call it, several at once: every call owns its process and its pipes, and every pipe is
// created close-on-exec so that one call's pipe never leaks into another call's child.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CancelToken;

namespace ChildProcess {

struct Options {
    // Written to the child's standard input, which is then closed. Absent: the child inherits ours.
    std::optional<std::string_view> input;
    // Standard error into the same pipe as standard output, interleaved as written; otherwise apart.
    bool mergeErrors = true;
    // After this long the child's process group is killed and what was read so far is kept.
    std::optional<std::chrono::milliseconds> timeLimit;
    // When cancelled, the child's process group is killed the same way, at once.
    const CancelToken* cancel = nullptr;
};

struct Result {
    bool started = false;
    bool timedOut = false;
    bool cancelled = false;
    int exitStatus = -1;  // the exit code; -1 when the child was not started or ended by a signal
    std::string output;   // raw bytes
    std::string errors;   // standard error, when not merged
};

// `path` is taken as a file path (no search, no shell); `arguments` follow it one element each.
// Output is read to its end before the child is waited for, so any amount of it fits.
Result run(const std::string& path, const std::vector<std::string>& arguments, const Options& options = {});

}  // namespace ChildProcess
