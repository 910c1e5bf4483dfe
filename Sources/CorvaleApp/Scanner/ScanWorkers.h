#pragma once
// The worker threads of one scan engine: a fixed number of threads, started as work comes and kept for
// the engine's life, that run its blocking network calls in the order they were handed in. A continuous
// scan hands over thousands of probes per pass; running each on a thread of its own would start and end
// thousands of threads per pass.
//
// Dropping the workers does not wait: work not yet started is dropped, and a call already running ends
// on its own thread, which then ends too.
#include <cstddef>
#include <functional>
#include <memory>

class ScanWorkers {
public:
    explicit ScanWorkers(std::size_t maxThreads);
    ~ScanWorkers();
    ScanWorkers(const ScanWorkers&) = delete;
    ScanWorkers& operator=(const ScanWorkers&) = delete;

    // Runs `task` on an idle worker, on a new one while there are fewer than the most, or else once a
    // worker is free.
    void run(std::function<void()> task);

    std::size_t maxThreads() const;
    // Workers started so far; never more than maxThreads().
    std::size_t threadsStarted() const;

private:
    struct State;
    // A worker's life: takes queued work until the owner goes.
    static void serve(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state;
};
