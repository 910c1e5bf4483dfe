#pragma once
// Carries a user's data over from the former product (Corvale) once, never overwriting what the current
// product already holds.
#include <QString>

#include <optional>

namespace Migration {

// The former product's user-defaults domain (its file next to the application's own defaults).
inline constexpr char formerDomain[] = "Corvale";
inline constexpr char flagKey[] = "migratedFromCorvale";

// Copies "hiddenServices", "showPing" and "activePingGroup" from the former domain into the application's
// defaults, each only when the application holds no value under the key, keeping its type; then sets
// "migratedFromCorvale". Does nothing once that flag is true. Call before anything reads those settings.
void run();

// The application's folder "Vantrel" in the user's application-data folder. The first call in a process
// moves the former folder "Corvale" over when only that exists, and creates the folder; failures are
// ignored. Later calls return the same path without touching the disk. Safe from several threads.
QString supportDirectory();

// The steps of supportDirectory() for the folders inside `base`, uncached.
QString prepareSupportDirectory(const QString& base);

// Tests: the base folder that the next supportDirectory() computation uses (none: the platform's), and
// forgetting the cached result.
void setSupportBaseForTesting(std::optional<QString> base);

}  // namespace Migration
