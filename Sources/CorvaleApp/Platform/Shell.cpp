#include "Platform/Shell.h"

#include <atomic>

#include "Platform/ChildProcess.h"
#include "Foundation/Text.h"
#include "Platform/ToolPaths.h"

namespace Shell {
namespace {
std::atomic<long long> limitMilliseconds{defaultTimeLimit.count()};
}

std::chrono::milliseconds timeLimit() { return std::chrono::milliseconds(limitMilliseconds.load()); }

void setTimeLimit(std::chrono::milliseconds limit) { limitMilliseconds.store(limit.count()); }

std::string run(const std::string& path, const std::vector<std::string>& arguments) {
    return run(path, arguments, timeLimit());
}

std::string run(const std::string& path, const std::vector<std::string>& arguments, std::chrono::milliseconds limit) {
    ChildProcess::Options options;
    options.timeLimit = limit;
    const ChildProcess::Result result = ChildProcess::run(ToolPaths::resolve(path), arguments, options);
    return Text::validUtf8(result.output);
}

}  // namespace Shell
