#pragma once
// The one way the program writes a file it keeps: whole, so that readers see either the old content or
// the new one, never a part. Every byte is checked to have reached the disk before the new file takes the
// old one's place. QSaveFile is not used: the Qt of this platform takes a write of up to 16 KB that could
// not be flushed (a full disk) for success and then moves the short file over the old one.
#include <QString>

#include <optional>
#include <string_view>
#include <sys/types.h>

namespace AtomicFile {

// The system calls the writer makes; tests put failing ones in place.
struct Calls {
    ssize_t (*write)(int fd, const void* bytes, size_t count);
    int (*sync)(int fd);
    int (*close)(int fd);
};
const Calls& systemCalls();

// The file a write of `path` replaces: where a chain of links at `path` ends, whether or not a file is there
// (a link to nothing is written through, making the file it names); `path` itself when it is no link. An
// absolute path; nothing when the chain does not end (a loop), with errno set.
std::optional<QString> finalTarget(const QString& path);

// Writes the bytes to a temporary file beside the final target of `path`, syncs it, then moves it over
// that target: the links on the way stay links. When any step fails, the temporary file goes, the file is
// left as it was, and the system's own words for the failure are returned ("No space left on device").
std::optional<QString> write(const QString& path, std::string_view bytes, const Calls& calls = systemCalls());

// Removes what writes of `path` left when the program was killed in the middle of one (their temporary
// files, beside the final target). Call it only where no write of `path` can be under way: before the
// file is first read.
void removeLeftovers(const QString& path);

// Moves a file that could not be read (the final target of `path`) out of the way of the next write, under
// a name of its own beside it, "<name>.unreadable-<date and time>" (with "-2" and on when that is taken:
// an older copy is never replaced). The new path, or nothing when it could not be moved.
std::optional<QString> setAside(const QString& path);

}  // namespace AtomicFile
