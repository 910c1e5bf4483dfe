#include "Platform/KeychainQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <QtGlobal>

#include "Platform/Keychain.h"

namespace KeychainQueue {
namespace {

// One worker thread, started with the first call. It is never torn down: the application finishes the
// queue before it quits, and a call still caught in a keyring's window at exit ends with the process.
class Worker {
public:
    void post(std::function<void()> job) {
        {
            std::lock_guard guard(m_lock);
            m_jobs.push_back(std::move(job));
            if (!m_thread.joinable()) m_thread = std::thread([this] { work(); });
        }
        m_wake.notify_all();
    }

    void waitUntilIdle() {
        std::unique_lock guard(m_lock);
        m_done.wait(guard, [this] { return m_jobs.empty() && !m_running; });
    }

    bool waitUntilIdle(std::chrono::milliseconds limit) {
        std::unique_lock guard(m_lock);
        return m_done.wait_for(guard, limit, [this] { return m_jobs.empty() && !m_running; });
    }

    bool idle() {
        std::lock_guard guard(m_lock);
        return m_jobs.empty() && !m_running;
    }

private:
    void work() {
        std::unique_lock guard(m_lock);
        for (;;) {
            m_wake.wait(guard, [this] { return !m_jobs.empty(); });
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_running = true;
            guard.unlock();
            job();
            job = nullptr;  // what it holds (a secret among them) goes before the queue counts as idle
            guard.lock();
            m_running = false;
            if (m_jobs.empty()) m_done.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::function<void()>> m_jobs;
    bool m_running = false;
    std::thread m_thread;
};

Worker& worker() {
    static Worker* const instance = new Worker;
    return *instance;
}

}  // namespace

void post(std::function<void()> job) { worker().post(std::move(job)); }
void waitUntilIdle() { worker().waitUntilIdle(); }

bool finish(std::chrono::milliseconds grace) {
    if (worker().waitUntilIdle(grace)) return true;
    // A call queued behind a cancelled one may wait for a keyring window of its own.
    const auto limit = std::chrono::steady_clock::now() + grace;
    do {
        Keychain::backend()->cancelWaits();
        if (worker().waitUntilIdle(std::chrono::milliseconds(100))) return true;
    } while (std::chrono::steady_clock::now() < limit);
    // A keyring that takes no notice of the cancel must not keep the process alive: the calls still queued
    // end with it.
    qWarning("The keychain did not answer in time; Vantrel quits without waiting for it.");
    return false;
}
bool idle() { return worker().idle(); }

}  // namespace KeychainQueue
