#include "Platform/KeychainQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <QtGlobal>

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
    // The keyring's window is left up rather than dismissed: gnome-keyring 42 ends itself when a prompt is
    // dismissed over the bus, and with it every other program's keyring (and its SSH agent). The window
    // stays until the user answers it; the call waiting for it ends with the process.
    qWarning("The keychain did not answer in time; Vantrel quits without waiting for it.");
    return false;
}

bool idle() { return worker().idle(); }

}  // namespace KeychainQueue
