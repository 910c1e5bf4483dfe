#pragma once
// Writing a whole file so that readers see either the old content or the new one, never a part.
#include <QString>

#include <optional>
#include <string_view>

namespace AtomicFile {

// Writes the bytes to a temporary file beside `path`, then moves it over `path`. When that fails, any
// file at `path` is left as it was, and the system's description of the failure is returned.
std::optional<QString> write(const QString& path, std::string_view bytes);

}  // namespace AtomicFile
