#pragma once
// The C allocator's arenas. By default it gives each thread that allocates while others do an arena of
// its own, up to eight per core, and an arena keeps hold of the pages it once used. The scan engine's
// dozens of worker threads each had one: a continuous scan's resident memory grew with every rescan
// while the heap in use stayed flat. The application keeps a few arenas, set before its first thread.
namespace MallocArenas {

inline constexpr int applicationLimit = 4;

// At most `count` arenas from now on. It holds for the arenas not made yet, so it is set before the
// threads start. False where the allocator has no such setting.
bool limit(int count);

// The arenas the allocator has made so far (the main one included), from its own report; 0 where it gives
// none.
int count();

}  // namespace MallocArenas
