#pragma once
// The matrix switchers' saved set-ups, one user default under "matrix.saved": one per host, most recent
// first, at most `limit`. Read afresh at each call. What cannot be read of it, in whole or in part, is
// kept aside under "matrix.saved.unreadable" (and said) before anything replaces it: at start, as the other
// saved device lists are, and again should it be changed to such a value while the application runs.
#include <QString>

#include <cstddef>
#include <vector>

#include "Matrix/MatrixConfig.h"

namespace MatrixSavedList {

inline const QString key = QStringLiteral("matrix.saved");
inline const QString unreadableKey = QStringLiteral("matrix.saved.unreadable");
inline constexpr std::size_t limit = 12;

// The set-ups that can be read, in list order; none when the value cannot be read at all.
std::vector<Matrix::Config> read();
// Reads the list once at start, keeping it aside when part of it cannot be read, so that it is said then
// rather than at the next store.
void checkAtStart();
// Puts the set-up at the front, dropping others of its host and any beyond the limit.
void store(const Matrix::Config& config);

}  // namespace MatrixSavedList
