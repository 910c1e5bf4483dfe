#pragma once
// How many HTTP connections the relay program holds at once and how long a request may take to arrive.
// Macs open a handful of connections each; the ceilings are far above that and below the descriptors the
// process may open, so a flood of idle connections can neither starve a Mac nor use up the descriptor
// table.
#include <chrono>
#include <cstdint>
#include <string>

struct ConnectionLimits {
    // The highest ceilings the program ever takes: a few hundred Macs' worth, with a bounded cost per
    // event-loop turn and in memory (each connection may buffer a 16 KB head and a 64 KB body).
    static constexpr int mostConnections = 1024;
    static constexpr int mostPerAddress = 32;

    int connections = mostConnections;  // open at once, from every address together
    int perAddress = mostPerAddress;    // open at once from one peer address
    // A Mac writes its request head as soon as it is connected, so the head arrives in one round trip, or a
    // few retransmissions on a lossy link: 5 s is plenty, and frees a slot held by a silent connection six
    // times sooner than the whole request's 30 s, which stays for bodies.
    std::chrono::milliseconds head{5'000};
    std::chrono::milliseconds request{30'000};
    // After an accept fails, accepting waits this long: at most ten failing calls a second, and a Mac whose
    // connection waits in the backlog is taken a moment after a descriptor comes free.
    std::chrono::milliseconds acceptPause{100};

    // The ceilings for a process that may open `openFiles` descriptors: some are kept back for the
    // program's own files, sockets and the event loop's descriptors.
    static ConnectionLimits forOpenFiles(std::uint64_t openFiles);
    // The process's soft limit on open descriptors.
    static std::uint64_t openFileLimit();

    // A few lines for --help.
    std::string describe() const;
};
