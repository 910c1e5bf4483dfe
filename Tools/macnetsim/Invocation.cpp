#include "Invocation.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>

namespace Invocation {

namespace {

void writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += size_t(n);
    }
}

}  // namespace

void logCall(const std::string& tool, const Arguments& args) {
    const char* path = std::getenv("VANTREL_SIM_LOG");
    if (!path || !*path) return;
    nlohmann::json line = nlohmann::json::array();
    line.push_back(tool);
    for (const auto& a : args) line.push_back(a);
    // One write on an O_APPEND descriptor: concurrent runs never interleave inside a line.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    writeAll(fd, text);
    close(fd);
}

double delayFor(const std::string& tool) {
    const char* setting = std::getenv("VANTREL_SIM_DELAY");
    if (!setting) return 0;
    const std::string text = setting;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(start, end - start);
        const size_t equals = entry.find('=');
        if (equals != std::string::npos && entry.substr(0, equals) == tool) {
            double seconds = 0;
            const char* first = entry.data() + equals + 1;
            const char* last = entry.data() + entry.size();
            const auto [p, ec] = std::from_chars(first, last, seconds);
            if (ec == std::errc() && p == last && std::isfinite(seconds) && seconds > 0) return seconds;
            return 0;
        }
        start = end + 1;
    }
    return 0;
}

void delay(const std::string& tool) {
    const double seconds = delayFor(tool);
    if (seconds <= 0) return;
    logCall(tool, {"begin"});
    timespec left{static_cast<time_t>(seconds), static_cast<long>((seconds - std::floor(seconds)) * 1e9)};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    logCall(tool, {"end"});
}

bool elevated() {
    const char* marker = std::getenv("VANTREL_SIM_ELEVATED");
    return marker && std::strcmp(marker, "1") == 0;
}

const Fault* findFault(const State& state, const std::string& tool, const Arguments& args) {
    for (const Fault& fault : state.faults) {
        if (fault.tool != tool) continue;
        if (fault.arg && (args.empty() || args.front() != *fault.arg)) continue;
        return &fault;
    }
    return nullptr;
}

std::optional<Fault> takeFault(State& state, const std::string& tool, const Arguments& args) {
    const Fault* found = findFault(state, tool, args);
    if (!found) return std::nullopt;
    Fault fault = *found;
    state.faults.erase(state.faults.begin() + (found - state.faults.data()));
    return fault;
}

void hangUntilKilled() {
    // Whoever started us may die without killing us; do not outlive it.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    for (;;) pause();
}

int emit(const ToolResult& result) {
    writeAll(STDOUT_FILENO, result.out);
    writeAll(STDERR_FILENO, result.err);
    return result.status;
}

std::string withNewline(std::string text) {
    if (text.empty() || text.back() != '\n') text += '\n';
    return text;
}

}  // namespace Invocation
