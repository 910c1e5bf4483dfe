#include "Platform/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "Platform/CancelToken.h"

extern char** environ;

namespace ChildProcess {
namespace {

using Clock = std::chrono::steady_clock;

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Reads what is there; closes the descriptor at end of file or on an error.
void readSome(int& fd, std::string& into) {
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0)
        into.append(buffer, static_cast<size_t>(n));
    else if (n == 0 || (errno != EINTR && errno != EAGAIN))
        closeFd(fd);
}

// After a kill: whatever already sits in the pipe is output too, but nothing more is waited for
// (a descendant that left the process group may still hold the pipe open).
void drain(int& fd, std::string& into) {
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    while (fd >= 0) {
        const size_t before = into.size();
        readSome(fd, into);
        if (fd >= 0 && into.size() == before) break;  // EAGAIN: empty for now
    }
    closeFd(fd);
}

int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

bool isCancelled(const CancelToken* cancel) { return cancel && cancel->cancelled(); }

// Whether the child ends before the deadline or a cancel; it is not reaped here. A pidfd wakes the wait
// the moment the child ends; where there is none, the child is looked at after growing pauses.
bool exitsBefore(pid_t pid, Clock::time_point deadline, const CancelToken* cancel) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd fds[2] = {{pidfd, POLLIN, 0}, {cancel ? cancel->descriptor() : -1, POLLIN, 0}};
        int ready;
        while ((ready = ::poll(fds, 2, millisecondsUntil(deadline))) < 0 && errno == EINTR) {
        }
        ::close(pidfd);
        return ready > 0 && fds[0].revents != 0;
    }
    for (int pause = 1;; pause = std::min(pause * 2, 10)) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            return true;
        const int left = millisecondsUntil(deadline);
        if (left == 0 || isCancelled(cancel)) return false;
        ::poll(nullptr, 0, std::min(pause, left));
    }
}

struct Spawned {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
    int in = -1;
};

Spawned spawn(const std::string& path, const std::vector<std::string>& arguments, const Options& options) {
    int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1}, inPair[2] = {-1, -1};
    Spawned s;
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return s;
    if (!options.mergeErrors && ::pipe2(errPipe, O_CLOEXEC) != 0) {
        closeFd(outPipe[0]), closeFd(outPipe[1]);
        return s;
    }
    // A socket rather than a pipe for the input: send() with MSG_NOSIGNAL cannot raise SIGPIPE in this
    // process when the child stops reading.
    if (options.input && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inPair) != 0) {
        closeFd(outPipe[0]), closeFd(outPipe[1]), closeFd(errPipe[0]), closeFd(errPipe[1]);
        return s;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.input) posix_spawn_file_actions_adddup2(&actions, inPair[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, options.mergeErrors ? outPipe[1] : errPipe[1], STDERR_FILENO);

    // Its own process group, so that a time limit can end the tool and everything it started;
    // signals back to their defaults, whatever this process ignores or blocks.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none, defaults;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&attributes, &defaults);

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    closeFd(outPipe[1]), closeFd(errPipe[1]), closeFd(inPair[1]);
    if (rc != 0) {
        closeFd(outPipe[0]), closeFd(errPipe[0]), closeFd(inPair[0]);
        return s;
    }
    s.pid = pid;
    s.out = outPipe[0];
    s.err = errPipe[0];
    s.in = inPair[0];
    return s;
}

}  // namespace

Result run(const std::string& path, const std::vector<std::string>& arguments, const Options& options) {
    Result result;
    Spawned child = spawn(path, arguments, options);
    if (child.pid < 0) return result;
    result.started = true;

    // A cancel token without a descriptor is looked at between short waits.
    const bool pollCancel = options.cancel && options.cancel->descriptor() < 0;
    const bool limited = options.timeLimit.has_value();
    const Clock::time_point deadline = limited ? Clock::now() + *options.timeLimit : Clock::time_point::max();
    const std::string_view input = options.input.value_or(std::string_view());
    size_t written = 0;
    if (child.in >= 0 && input.empty()) closeFd(child.in);

    // Read every stream to its end (feeding the input as the child takes it) before waiting.
    while (child.out >= 0 || child.err >= 0) {
        if (isCancelled(options.cancel)) {
            result.cancelled = true;
            break;
        }
        pollfd fds[4];
        nfds_t count = 0;
        int* owners[4];
        int cancelFd = options.cancel ? options.cancel->descriptor() : -1;
        auto add = [&](int& fd, short events) {
            if (fd < 0) return;
            fds[count] = {fd, events, 0};
            owners[count++] = &fd;
        };
        add(child.out, POLLIN);
        add(child.err, POLLIN);
        add(child.in, POLLOUT);
        add(cancelFd, POLLIN);
        int wait = limited ? millisecondsUntil(deadline) : -1;
        if (pollCancel) wait = wait < 0 ? 50 : std::min(wait, 50);
        const int ready = ::poll(fds, count, wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (ready == 0) {
            if (limited && millisecondsUntil(deadline) == 0) {
                result.timedOut = true;
                break;
            }
            continue;
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (!fds[i].revents || owners[i] == &cancelFd) continue;
            int& fd = *owners[i];
            if (&fd == &child.in) {
                const ssize_t n = ::send(fd, input.data() + written, input.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) written += static_cast<size_t>(n);
                if ((n < 0 && errno != EINTR && errno != EAGAIN) || written == input.size()) closeFd(fd);
            } else {
                readSome(fd, &fd == &child.out ? result.output : result.errors);
            }
        }
    }
    closeFd(child.in);

    // The tool and whatever it started are ended at the limit or on a cancel; what already sits in the
    // pipes is kept.
    if (result.timedOut || result.cancelled) ::kill(-child.pid, SIGKILL);
    drain(child.out, result.output);
    drain(child.err, result.errors);

    // Still running after closing its output: wait up to the limit or a cancel, then end it.
    if ((limited || options.cancel) && !result.timedOut && !result.cancelled &&
        !exitsBefore(child.pid, deadline, options.cancel)) {
        ::kill(-child.pid, SIGKILL);
        if (isCancelled(options.cancel))
            result.cancelled = true;
        else
            result.timedOut = true;
    }
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0) {
        if (errno != EINTR) return result;  // not ours to wait for any more
    }
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    return result;
}

}  // namespace ChildProcess
