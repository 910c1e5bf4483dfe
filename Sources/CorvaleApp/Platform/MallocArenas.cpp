#include "Platform/MallocArenas.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace MallocArenas {

bool limit(int count) {
#if defined(__GLIBC__)
    return count > 0 && ::mallopt(M_ARENA_MAX, count) == 1;
#else
    (void)count;
    return false;
#endif
}

int count() {
#if defined(__GLIBC__)
    // The report is XML with one <heap nr="…"> element per arena.
    char* text = nullptr;
    std::size_t size = 0;
    FILE* stream = ::open_memstream(&text, &size);
    if (!stream) return 0;
    const bool reported = ::malloc_info(0, stream) == 0;
    std::fclose(stream);
    int heaps = 0;
    if (reported && text) {
        const std::string_view report(text, size);
        for (std::size_t at = report.find("<heap nr="); at != std::string_view::npos; at = report.find("<heap nr=", at + 1)) ++heaps;
    }
    std::free(text);
    return heaps;
#else
    return 0;
#endif
}

}  // namespace MallocArenas
