#pragma once
// What the benchmarks read of their own process: resident memory and CPU time, its own and that of the
// children it has waited for.
#include <malloc.h>
#include <sys/resource.h>

#include <fstream>
#include <string>

// The number of a field of /proc/self/status ("VmRSS:" in kB, "Threads:").
inline double statusValue(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size()));
    return 0;
}
// A field given in kB ("VmRSS:", "VmHWM:"), in MB.
inline double statusMegabytes(const std::string& field) { return statusValue(field) / 1024.0; }
inline double residentMB() { return statusMegabytes("VmRSS:"); }
inline double peakResidentMB() { return statusMegabytes("VmHWM:"); }

// What the program holds on the heap (all malloc arenas, large blocks included), in MB: unlike the
// resident size, this leaves out memory that the allocator keeps for reuse.
inline double heapInUseMB() {
    const struct mallinfo2 info = ::mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

inline double cpuSeconds(int who = RUSAGE_SELF) {
    rusage usage{};
    ::getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
inline double childrenCPUSeconds() { return cpuSeconds(RUSAGE_CHILDREN); }
