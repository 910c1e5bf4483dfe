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

// Writes the bytes to a temporary file beside `path` (beside the file a link at `path` points to), syncs
// it, then moves it over `path`. When any step fails, the temporary file goes, any file at `path` is left
// as it was, and the system's own words for the failure are returned ("No space left on device").
std::optional<QString> write(const QString& path, std::string_view bytes, const Calls& calls = systemCalls());

// Removes what writes of `path` left when the program was killed in the middle of one (their temporary
// files). Call it only where no write of `path` can be under way: before the file is first read.
void removeLeftovers(const QString& path);

// Moves a file that could not be read out of the way of the next write, under a name of its own beside it,
// "<name>.unreadable-<date and time>" (with "-2" and on when that is taken: an older copy is never
// replaced). The new path, or nothing when it could not be moved.
std::optional<QString> setAside(const QString& path);

}  // namespace AtomicFile
