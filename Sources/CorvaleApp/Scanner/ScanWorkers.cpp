#include "Scanner/ScanWorkers.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Shared by the owner and its threads, so that a thread still busy when the owner goes keeps it alive.
struct ScanWorkers::State {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    std::size_t maxThreads = 1;
    std::size_t threads = 0;
    std::size_t idle = 0;
    bool stopping = false;
};

ScanWorkers::ScanWorkers(std::size_t maxThreads) : m_state(std::make_shared<State>()) {
    m_state->maxThreads = maxThreads == 0 ? 1 : maxThreads;
}

ScanWorkers::~ScanWorkers() {
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard guard(m_state->lock);
        m_state->stopping = true;
        dropped.swap(m_state->queue);
    }
    m_state->wake.notify_all();
    // `dropped` goes here, outside the lock: a task's captures may do work of their own when released.
}

void ScanWorkers::run(std::function<void()> task) {
    bool startThread = false;
    {
        const std::lock_guard guard(m_state->lock);
        m_state->queue.push_back(std::move(task));
        if (m_state->idle >= m_state->queue.size()) {
            // An idle worker takes it.
        } else if (m_state->threads < m_state->maxThreads) {
            ++m_state->threads;
            startThread = true;
        }
    }
    if (startThread) std::thread([state = m_state] { serve(state); }).detach();
    else m_state->wake.notify_one();
}

std::size_t ScanWorkers::maxThreads() const { return m_state->maxThreads; }

std::size_t ScanWorkers::threadsStarted() const {
    const std::lock_guard guard(m_state->lock);
    return m_state->threads;
}

void ScanWorkers::serve(const std::shared_ptr<State>& state) {
    std::unique_lock lock(state->lock);
    while (true) {
        ++state->idle;
        state->wake.wait(lock, [&] { return state->stopping || !state->queue.empty(); });
        --state->idle;
        if (state->stopping) return;
        std::function<void()> task = std::move(state->queue.front());
        state->queue.pop_front();
        lock.unlock();
        task();
        task = nullptr;  // its captures are released before the next wait
        lock.lock();
    }
}
