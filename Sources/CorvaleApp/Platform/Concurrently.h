#pragma once
// Runs a number of independent jobs on a few threads of their own and returns when all have ended.
// Each job is told its index and writes its own result slot, so the results come out in job order
// whatever order the jobs finish in. The threads are not taken from Qt's global pool: a caller that
// itself runs there cannot starve it.
#include <cstddef>
#include <functional>

namespace Concurrently {

inline constexpr size_t defaultLimit = 8;

// Calls `job(0)` … `job(count - 1)`, at most `limit` at a time (the calling thread is one of them).
// When jobs throw, every job still runs and then the exception of the lowest index is rethrown.
// Where no thread can be started the caller runs every job itself.
void forEach(size_t count, const std::function<void(size_t)>& job, size_t limit = defaultLimit);

}  // namespace Concurrently
