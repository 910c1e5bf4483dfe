#include "Platform/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {
namespace {

// As many links as the system follows in one path before it gives up (Linux's MAXSYMLINKS).
constexpr int maxLinks = 40;

QString systemWords(int error) {
    char buffer[256];
    // The GNU strerror_r: the text may be in `buffer` or a static string of the library's own.
    return QString::fromLocal8Bit(strerror_r(error, buffer, sizeof buffer));
}

// A file of the writer's own beside the target, made with the usual permissions (0666 less the umask).
int makeTemporary(const QByteArray& target, QByteArray& name) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    const QByteArray base = target.mid(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + '.' + base + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(const Calls& calls, int fd, std::string_view bytes) {
    const char* at = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = calls.write(fd, at, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {  // no progress and no error: the device takes nothing more
            errno = ENOSPC;
            return false;
        }
        at += written;
        left -= size_t(written);
    }
    return true;
}

// The rename is only lasting once the folder's entry is on the disk too. The new file is in place by then,
// so a failure here is not reported as a failed save.
void syncFolder(const QByteArray& target) {
    const QByteArray folder = target.left(std::max<qsizetype>(1, target.lastIndexOf('/')));
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

const Calls& systemCalls() {
    static const Calls calls{&::write, &::fdatasync, &::close};
    return calls;
}

std::optional<QString> finalTarget(const QString& path) {
    QByteArray current = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    for (int hop = 0; hop <= maxLinks; ++hop) {
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(current.constData(), buffer, sizeof buffer);
        // Not a link, or nothing there: this is the file. Links in the folders on the way are the system's
        // to follow, the same for every name in them.
        if (length < 0) return QFile::decodeName(current);
        if (size_t(length) >= sizeof buffer) {
            errno = ENAMETOOLONG;
            return std::nullopt;
        }
        const QByteArray target(buffer, length);
        // A relative link names a place from the folder the link is in. The path is not cleaned: "..", after
        // a folder that is a link, is the system's to resolve.
        current = target.startsWith('/') ? target : current.left(current.lastIndexOf('/') + 1) + target;
    }
    errno = ELOOP;
    return std::nullopt;
}

std::optional<QString> write(const QString& path, std::string_view bytes, const Calls& calls) {
    // A link is kept a link: the file at the end of the chain is the one replaced.
    const auto targetPath = finalTarget(path);
    if (!targetPath) return systemWords(errno);
    const QByteArray target = QFile::encodeName(*targetPath);

    QByteArray temporary;
    const int fd = makeTemporary(target, temporary);
    if (fd < 0) return systemWords(errno);
    struct stat old {};
    if (::stat(target.constData(), &old) == 0) (void)::fchmod(fd, old.st_mode & 07777);

    auto fail = [&](int error, bool open) {
        if (open) calls.close(fd);
        ::unlink(temporary.constData());
        return systemWords(error);
    };
    if (!writeAll(calls, fd, bytes)) return fail(errno, true);
    // A file system that cannot sync (EINVAL) still has the bytes; any other failure may have lost them.
    if (calls.sync(fd) != 0 && errno != EINVAL) return fail(errno, true);
    // Some file systems report a failed write only when the file is closed.
    if (calls.close(fd) != 0 && errno != EINTR) return fail(errno, false);
    if (::rename(temporary.constData(), target.constData()) != 0) return fail(errno, false);
    syncFolder(target);
    return std::nullopt;
}

void removeLeftovers(const QString& path) {
    const auto target = finalTarget(path);
    if (!target) return;
    const QFileInfo info(*target);
    QDir folder = info.absoluteDir();
    const QStringList left = folder.entryList({QLatin1Char('.') + info.fileName() + QStringLiteral(".*.tmp")},
                                              QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : left) folder.remove(name);
}

std::optional<QString> setAside(const QString& path) {
    const auto target = finalTarget(path);
    if (!target) return std::nullopt;
    const QString stem =
        *target + QStringLiteral(".unreadable-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString aside = stem;
    for (int n = 2; QFileInfo::exists(aside); ++n) aside = stem + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(*target, aside)) return std::nullopt;
    return aside;
}

}  // namespace AtomicFile
