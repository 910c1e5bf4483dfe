#pragma once
// A small file system of a test's own, to fill up: a tmpfs of a few pages mounted on a folder inside a
// private mount namespace that only one thread enters. That thread runs the test's work and takes the
// mount with it when it ends; nothing outside sees it. Making it needs root (CI runs as root): `run` says
// why it could not, and the test skips.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

namespace TinyDisk {

constexpr std::size_t page = 4096;

// Runs `work()` on a thread of its own, where `folder` is a fresh tmpfs of `bytes` (whole pages); what went
// wrong when it could not be made.
template <class Work>
std::optional<std::string> run(const QString& folder, std::size_t bytes, Work work) {
    std::optional<std::string> problem;
    std::thread thread([&] {
        const QByteArray path = QFile::encodeName(folder);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        if (::unshare(CLONE_NEWNS) != 0)
            problem = std::string("a mount namespace of the test's own: ") + std::strerror(errno);
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            problem = std::string("private mounts: ") + std::strerror(errno);
        else if (::mount("vantrel-test", path.constData(), "tmpfs", 0, options.c_str()) != 0)
            problem = std::string("a tmpfs: ") + std::strerror(errno);
        if (problem) return;
        work();
        ::umount2(path.constData(), MNT_DETACH);
    });
    thread.join();
    return problem;
}

// Fills the file system at `folder` with a file of its own, then gives back `leave` bytes of it (whole
// pages): what is left free. False when the filler could not be made.
inline bool fill(const QString& folder, std::size_t leave) {
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/filler"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const QByteArray block(page, 'f');
    off_t size = 0;
    for (;;) {
        const ssize_t written = ::write(fd, block.constData(), page);
        if (written <= 0) break;
        size += written;
    }
    const bool ok = errno == ENOSPC && size >= off_t(leave) && ::ftruncate(fd, size - off_t(leave)) == 0;
    ::close(fd);
    return ok;
}

}  // namespace TinyDisk
